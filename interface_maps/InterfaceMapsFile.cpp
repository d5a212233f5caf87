// The interface map file: the transform section of TransformTable, the map
// sections of DupToOrigMap, and InterfaceMaps's reading and writing of the
// whole file.
#include "interface_maps/DupToOrigMap.h"
#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/InterfaceMapsImpl.h"
#include "interface_maps/TextNumbers.h"
#include "interface_maps/TransformTable.h"
#include "platform/Exception.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

namespace VornCore {

namespace {

uint32_t magnitude(int64_t value) noexcept {
    return static_cast<uint32_t>(value < 0 ? 0 - static_cast<uint64_t>(value)
                                           : static_cast<uint64_t>(value));
}

using detail::TextWriter;

// Reads decimal integers from the stream's buffer as operator>> into a 64-bit
// integer does, leaving the stream at the first character after the number
// for the sections that follow: no digit, or a value beyond 64 bits, fails
// the stream; reaching the end sets its end state.
class IntegerReader {
public:
    explicit IntegerReader(std::istream& in) noexcept : _in(in), _buffer(*in.rdbuf()) {}

    bool read(int64_t& value) {
        if (!_in.good()) return fail(std::ios::goodbit);
        const detail::DecimalText text = detail::scanDecimal(*this);
        if (!text.digits) return fail(text.end ? std::ios::eofbit : std::ios::goodbit);
        if (text.end) _in.setstate(std::ios::eofbit);
        if (!text.within(INT64_MIN, INT64_MAX, value)) return fail(std::ios::goodbit);
        return true;
    }

    // The scan's source: the buffer's character at the read position.
    int current() { return _buffer.sgetc(); }
    int advance() { return _buffer.snextc(); }

private:
    bool fail(std::ios::iostate also) {
        _in.setstate(std::ios::failbit | also);
        return false;
    }

    std::istream& _in;
    std::streambuf& _buffer;
};

// The bytes between the read position and the end, 0 when the stream cannot
// tell.
uint64_t remainingBytes(std::istream& in) {
    if (!in.good()) return 0;
    std::streambuf& buffer = *in.rdbuf();
    using Pos = std::streambuf::pos_type;
    using Off = std::streambuf::off_type;
    const Pos invalid = Pos(Off(-1));
    const Pos here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == invalid) return 0;
    const Pos end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    if (buffer.pubseekpos(here, std::ios::in) != here) {
        in.setstate(std::ios::failbit);
        return 0;
    }
    if (end == invalid || Off(end) < Off(here)) return 0;
    return static_cast<uint64_t>(Off(end) - Off(here));
}

// The shortest record, "1 2 0", and its separator.
constexpr uint64_t kShortestRecord = 6;

} // namespace

// ---------------------------------------------------------------------------
// Transform section

void TransformTable::writeToFile(std::ostream& out) const {
    const std::size_t count = _records.size();
    if (count < 2) {
        out << "0 "
            << "transform" << '\n';
        return;
    }
    out << (count - 1) << ' ' << "transform" << '\n';
    const std::streamsize precision = out.precision(16);
    for (std::size_t i = 1; i < count; ++i) {
        const auto note = _compositePairs.find(static_cast<int32_t>(i));
        if (note != _compositePairs.end()) {
            out << "composite" << '\n' << note->second.first << ' ' << note->second.second << '\n';
            continue;
        }
        out << "plain" << '\n';
        const TransformationMatrix& m = _records[i].matrix;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c)
                out << m(r, c) << ' ';
            out << '\n';
        }
    }
    out.precision(precision);
}

void TransformTable::readFromFile(std::istream& in, bool& transformsRead,
                                  std::vector<int32_t>* fileIndices) {
    transformsRead = false;
    std::vector<int32_t> own;
    std::vector<int32_t>& indices = fileIndices != nullptr ? *fileIndices : own;
    indices.clear();

    uint32_t count = 0;
    std::string word;
    in >> count >> word;
    if (!in.good() || word != "transform") {
        if (word != "face")
            throw Vorn::Exception("readFromFile " + std::string("read error: expected ") +
                                  "transform" + ", but found " + word);
        // A file of the old form, without transforms: its face section
        // begins at the start.
        in.clear();
        if (in.good()) {
            in.seekg(0);
            if (!in.fail()) in.clear();
        }
        std::cout << "Reset " << std::endl;
        return;
    }
    if (count != 0) transformsRead = true;

    // Record i of the file names its operands among records 0 to i - 1.
    indices.push_back(0);
    auto translated = [&indices](int32_t operand) {
        const uint32_t m = magnitude(operand);
        if (m >= indices.size())
            throw Vorn::Exception("InterfaceMaps: Transformation with the index is not found");
        return operand < 0 ? -indices[m] : indices[m];
    };
    for (uint64_t i = 1; i <= count; ++i) {
        word.clear();
        in >> word;
        int32_t index = 0;
        if (word == "plain") {
            TransformationMatrix m;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    in >> m(r, c);
            m(3, 3) = 1.0;
            if (in.fail()) throw Vorn::Exception("readFromFile: read error");
            index = add(Record(m));
        } else if (word == "composite") {
            int32_t a = 0, b = 0;
            in >> a >> b;
            if (in.fail()) throw Vorn::Exception("readFromFile: read error");
            const int32_t first = translated(a);
            const int32_t second = translated(b);
            // The table composes two transforms; an identity operand leaves
            // the other.
            if (first == 0)
                index = second;
            else if (second == 0)
                index = first;
            else
                index = composite(first, second);
        } else {
            throw Vorn::Exception("readFromFile: unknown transformation type");
        }
        indices.push_back(index);
    }
}

// ---------------------------------------------------------------------------
// Map section

void DupToOrigMap::writeToFile(std::ostream& out, bool dump) const {
    TextWriter text(out);
    text.reserve(64);
    text.putUnsigned(_bidirectional && !dump ? _entries.size() / 2 : _entries.size());
    text.put(' ');
    text.put(kindName());
    if (dump) text.put(" dump");
    text.put('\n');
    for (const Entry& e : _entries) {
        if (e.reverse && !dump) continue;
        text.reserve(40);
        text.putUnsigned(e.key);
        text.put(' ');
        text.putUnsigned(e.value);
        text.put(' ');
        text.putSigned(e.transform);
        text.put('\n');
    }
    text.flush();
}

void DupToOrigMap::readFromFile(std::istream& in, const std::vector<int32_t>* transformIndices) {
    const char* const function = "readFromFile";
    int32_t count = 0;
    std::string word;
    in >> count >> word;
    if (in.fail() || word != kindName()) {
        const std::string text =
            std::string("read error: expected ") + kindName() + ", but found " + word;
        throwError(function, text.c_str(), 0);
    }
    if (count <= 0) return;

    // Sized for what the header promises, but no more than the rest of the
    // stream can hold: a short file cannot demand a large table.
    const uint64_t records =
        std::min<uint64_t>(uint64_t(count), (remainingBytes(in) + 1) / kShortestRecord);
    _entries.resize((_bidirectional ? 2 * records : records) + 1);

    // A file's index names one of its transform records; an index of a file
    // without them is a table index.
    const int64_t largest =
        transformIndices != nullptr ? int64_t(transformIndices->size()) - 1 : 127;
    IntegerReader reader(in);
    for (int64_t k = 1; k <= count; ++k) {
        int64_t dup = 0, orig = 0, t = 0;
        const bool read = reader.read(dup) && reader.read(orig) && reader.read(t);
        const bool valid = read && dup >= 1 && dup < 0x7fffffff && orig >= 1 && orig < 0x7fffffff &&
                           dup != orig && t >= -largest && t <= largest && t >= INT32_MIN &&
                           t <= INT32_MAX;
        if (!valid) {
            in.setstate(std::ios::failbit);
            throwError(function, "read error", static_cast<int32_t>(k));
        }
        int32_t transform = static_cast<int32_t>(t);
        if (transformIndices != nullptr && t != 0) {
            const int32_t index = (*transformIndices)[magnitude(t)];
            transform = t < 0 ? -index : index;
        }
        insert(static_cast<uint32_t>(dup), static_cast<uint32_t>(orig), transform);
    }
}

// ---------------------------------------------------------------------------
// The whole file

void InterfaceMaps::writeToFile(const std::string& fileName) const {
    if (empty()) return;
    std::ofstream out(fileName);
    if (!out.is_open()) throw Vorn::Exception("InterfaceMaps: Unable to open file: " + fileName);
    _impl->transforms.writeToFile(out);
    _impl->face.writeToFile(out, false);
    _impl->edge.writeToFile(out, false);
    _impl->vertex.writeToFile(out, false);
    out.close();
    if (out.fail()) throw Vorn::Exception("InterfaceMaps: Unable to write file: " + fileName);
}

void InterfaceMaps::readFromFile(const std::string& fileName) {
    std::ifstream in(fileName);
    if (in.fail()) throw Vorn::Exception("InterfaceMaps: Unable to open file: " + fileName);
    Impl& self = impl();
    bool transformsRead = false;
    std::vector<int32_t> indices;
    self.transforms.readFromFile(in, transformsRead, &indices);
    if (transformsRead) {
        self.face.setBidirectional(true);
        self.edge.setBidirectional(true);
        self.vertex.setBidirectional(true);
        _bidirectional = true;
    }
    const std::vector<int32_t>* translation = indices.empty() ? nullptr : &indices;
    self.face.readFromFile(in, translation);
    self.edge.readFromFile(in, translation);
    self.vertex.readFromFile(in, translation);
}

} // namespace VornCore
