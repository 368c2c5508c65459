// An element of a package: a name and nothing more.
#pragma once

#include "CacheLine.h"
#include "ComObject.h"
#include "LinePool.h"
#include "QTXIDicElement.h"

#include <string>
#include <string_view>

namespace qtxidic_stand_in
{
class Element final : public ComObject<QTXIDicElement, IID_QTXIDicElement>
{
public:
    explicit Element(std::string_view name) : mName(name) {}

    std::string_view Name() const { return mName; }

    // Each element on a cache line of its own: threads on neighbouring elements then write
    // their counts on lines apart. A look-up reads the name on the line of the element it
    // finds, whose count its caller writes anyway, and of no other but on a match of hashes.
    // bench/ElementLines.cpp (zeldic_element_lines): neighbours, 4 threads.
    static void* operator new(std::size_t) { return LinePool::Allocate(); }
    static void* operator new(std::size_t, LinePool::Batch& lines) { return lines.Allocate(); }
    static void operator delete(void* line) { LinePool::Free(line); }
    static void operator delete(void* line, LinePool::Batch&) { LinePool::Free(line); }

private:
    ~Element() override = default;

    std::string mName;
};

static_assert(sizeof(Element) <= kCacheLine);
} // namespace qtxidic_stand_in
