// Export macro of the dictionary component.
#pragma once

#if defined(_WIN32)
#if defined(QTXIDICINTERFACES_BUILDING)
#define QTXIDICINTERFACES_API __declspec(dllexport)
#else
#define QTXIDICINTERFACES_API __declspec(dllimport)
#endif
#else
#define QTXIDICINTERFACES_API __attribute__((visibility("default")))
#endif
