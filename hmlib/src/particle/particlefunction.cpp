/*
 * Keeps a table from class ids to factories, which CreateFromId searches to make instances.
 */
#include "particle/particlefunction.h"

#include <map>

namespace {

// Built on first use, so RegisterFactory works even while other files' statics are being
// initialized.
std::map<int, TParticleFunction::Factory>& Factories() {
  static std::map<int, TParticleFunction::Factory> factories;
  return factories;
}

}  // namespace

TParticleFunction* TParticleFunctionDynamicCreate() {
  return nullptr;
}

int TParticleFunction::RegisterFactory(Factory factory) {
  const int id = hm::NewClassId();
  Factories()[id] = factory;
  return id;
}

TParticleFunction* TParticleFunction::CreateFromId(int classId) {
  auto found = Factories().find(classId);
  return found == Factories().end() ? nullptr : found->second();
}
