// Dropping the diagnostics of one thread for a while.
#include "qorvel/Diagnostics.h"

namespace qorvel {

namespace {
thread_local unsigned silenceDepth = 0;
}

DiagnosticSilence::DiagnosticSilence() { ++silenceDepth; }
DiagnosticSilence::~DiagnosticSilence() { --silenceDepth; }
bool DiagnosticSilence::active() { return silenceDepth != 0; }

}  // namespace qorvel
