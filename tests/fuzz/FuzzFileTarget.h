#ifndef VORNCORE_TESTS_FUZZ_FUZZFILETARGET_H
#define VORNCORE_TESTS_FUZZ_FUZZFILETARGET_H

// What the targets that read their input as a file share: the temporary
// files, standard output silenced, and the bound on the memory a read takes.
// A target that includes this header links FuzzFileTarget.cpp (the extra
// source of its vorncore_add_fuzz_target line), which does the counting.
//
// Their accepted-exception rule: a Vorn::Exception from the read is the
// file's refusal; anything else, std::bad_alloc included, escapes to the
// fuzzer, since the read's memory is bounded and running out is a fault.

#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

namespace VornFuzz {

// The input and the output file of this process,
// "/tmp/vorncore-<tag>-<pid>-in" and "-out", removed when it exits.
class TemporaryFiles {
public:
    explicit TemporaryFiles(const std::string& tag);
    ~TemporaryFiles();
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    const std::string& in() const noexcept { return _in; }
    const std::string& out() const noexcept { return _out; }

private:
    std::string _in;
    std::string _out;
};

// Writes `size` bytes to a new file at `path`; false when it cannot.
bool writeBytes(const std::string& path, const uint8_t* data, std::size_t size);

// Standard output goes nowhere while it lives.
class Silence {
public:
    Silence() : _saved(std::cout.rdbuf(&_nothing)) {}
    ~Silence() { std::cout.rdbuf(_saved); }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    struct Nothing : std::streambuf {
        int overflow(int c) override { return c == EOF ? 0 : c; }
    } _nothing;
    std::streambuf* _saved;
};

// Counting of the bytes this thread allocates: from startCounting on, until
// stopCounting, which returns the most they exceeded the start by.
void startCounting() noexcept;
int64_t stopCounting() noexcept;

// Runs `read()` with its allocations counted. A Vorn::Exception from it goes
// to `refused(e)`, still counted; anything else stops the count and escapes.
// Then aborts with "<target>: <n> bytes for <size> input bytes" when the read
// took more than fixedBytes + bytesPerInputByte * size.
template <class Read, class Refused>
void readWithinMemory(const char* target, int64_t fixedBytes, int64_t bytesPerInputByte,
                      std::size_t size, Read read, Refused refused) {
    startCounting();
    try {
        read();
    } catch (const Vorn::Exception& e) {
        refused(e);
    } catch (...) {
        stopCounting();
        throw;
    }
    const int64_t taken = stopCounting();
    if (taken > fixedBytes + bytesPerInputByte * static_cast<int64_t>(size)) {
        std::fprintf(stderr, "%s: %lld bytes for %zu input bytes\n", target,
                     static_cast<long long>(taken), size);
        std::abort();
    }
}

} // namespace VornFuzz

#endif
