#ifndef VORNCORE_CORE_EXPORT_H
#define VORNCORE_CORE_EXPORT_H

// Everything not marked with VORNCORE_API stays inside the shared library.
#define VORNCORE_API __attribute__((visibility("default")))

#endif
