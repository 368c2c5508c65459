// The interfaces of the road's limit, between its component and the host and library that call
// it: defined apart from both, so that no call through them is made direct.
#pragma once

#include "WYMString.h"

#include <cstddef>

// What the limit's look-up hands out, which the caller releases through its interface, as a
// package.
class LimitObject
{
public:
    virtual long Release() = 0;

protected:
    ~LimitObject() = default;
};

// The least of a manager, called through its interface as a component's. Its look-up takes
// the caller's reference and hands the object out through a pointer, as the component's does.
class LimitManager
{
public:
    virtual long Init(int mode) = 0;
    virtual long Find(const WYMString& name, LimitObject** out) = 0;
    virtual unsigned long Release() = 0;

protected:
    ~LimitManager() = default;
};

// The component's entry point: its manager, which lives as long as the process, through out.
long TakeLimitManager(LimitManager** out);
// Makes the manager find the names of the tables of count names.
void UseLimitTables(std::size_t count);
