// Marks the classes and functions that the dialect library exports; everything else is hidden.
#ifndef ARM_SME_EXPORT_H
#define ARM_SME_EXPORT_H

#define ARM_SME_API __attribute__((visibility("default")))

#endif
