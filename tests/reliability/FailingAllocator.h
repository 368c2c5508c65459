// Replaced operator new that fails chosen allocations. Linking FailingAllocator.cpp into an
// executable replaces its operator new and delete, which then serve the shared libraries too.
// A translation unit of its own: where the optimizer inlines this operator delete next to a
// new expression, it sees free() given memory of operator new and warns, not knowing that
// this operator new took it from malloc.
#pragma once

// From now on, allocations first to last (counted from 1) throw std::bad_alloc.
void ArmAllocationFailures(long first, long last);

// Stops failing; returns how many allocations were asked for while armed.
long DisarmAllocationFailures();

// Allocations not freed yet.
long LiveAllocations();
