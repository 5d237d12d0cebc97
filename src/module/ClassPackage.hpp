#pragma once

// The host-class package that the initialisation entry adds; the layer that defines the
// package (kdcos/) provides it, so the entry points need not reach up to it.
namespace zeltoapp {

// Makes sure the parent packages exist and adds "vantixzelto.internal.app".
void registerClassPackage();

} // namespace zeltoapp
