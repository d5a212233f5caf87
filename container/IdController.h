#ifndef VORNCORE_CONTAINER_IDCONTROLLER_H
#define VORNCORE_CONTAINER_IDCONTROLLER_H

// Hands out and takes back the ids of one entity kind, always the lowest
// free id first. The free ids are inclusive ranges. Marking ids as used
// (get) and releasing them (put) is deferred: requests are queued, and a
// queue is applied in one sorted pass when a request of the other kind
// arrives or an id is asked for. Ids are taken by magnitude.
//
// The protected bound freezes the ids below the open tail range: get and
// put ignore every magnitude at or below it, and also magnitudes of
// Id::max or more. Id::max, the "absent" marker, is never handed out: when
// it is the lowest free id, or no range is left, the answering calls throw
// VornCore::Exception "<call>:  no free id left".
//
// Releasing an id that is free when its batch is applied drops it, so one
// id is never handed out twice; releases are never merged with free ranges
// (releasing 7 while 8 and up are free leaves two ranges).
//
// peekNext is const but applies the queues: one controller is used by one
// thread at a time, reading included.

#include "core/Id.h"
#include "platform/Config.h"

namespace VornCore {

class CompressionData;
class Subset;

class VORNCORE_API IdController {
public:
    // Every id from 1 free, nothing pending, bound 0.
    IdController();
    ~IdController();
    // Each controller owns its implementation object.
    IdController(const IdController&) = delete;
    IdController& operator=(const IdController&) = delete;

    // Back to the state of a new controller; queued requests are dropped.
    void clear();
    // After the kind was made dense 1..m: every id above m free, bound 0;
    // none free when m is 0x7ffffffe or more.
    void compress(const CompressionData& map);

    // Marks one id as used, or every id the subset's walk yields. The subset
    // form first applies pending releases, also for an empty subset, and
    // throws "vector<T> too long" before its walk when the queue could not
    // hold the subset.
    void get(Id id);
    void get(const Subset& s);
    // Releases one id, or every id the subset's walk yields.
    void put(Id id);
    void put(const Subset& s);

    // The lowest free id, taken. Applies the queues first.
    Id getNext();
    // The lowest free id, not taken. Applies the queues first.
    Id peekNext() const;
    // Keeps only the range with the largest first and sets the bound just
    // below it: free holes below it are never handed out again.
    void protectCurrentIds();

private:
    class Impl;
    Impl* _impl;
};

} // namespace VornCore

#endif
