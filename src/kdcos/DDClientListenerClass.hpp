/*
 * Declares how the host sees the change listener: a description that supplies the constructor and
 * the native object's lifetime, and the constructor that ties the object to a dictionary and a
 * client.
 */
#pragma once

#include "kdcos/ClassSystem.hpp"
#include "kdcos/HostAllocated.hpp"

namespace zeltoapp::mi {

// Describes the host class "DDClientListener" of the package.
class DDClientListenerCOSClassInfo : public kdcos::COSClassInfo, public HostAllocated {
public:
    const char* getName() const override { return "DDClientListener"; }
    void defineMembers(kdcos::COSClass& theClass) override;
    void* createInstance() override;
    void destroyInstance(void* instance) override;
    // The dictionary connection is given a pointer to the handler inside the listener, so the
    // listener has an identity and is not copied like a value.
    bool isHandleClass() const override { return true; }
    bool isValueClass() const override { return false; }
};

// The constructor: a dictionary object and a client identifier.
class DDClientListener_Constructor : public kdcos::COSMethodInfo, public HostAllocated {
public:
    explicit DDClientListener_Constructor(kdcos::internal::InternedName className);
    ~DDClientListener_Constructor() override;
    const char* getName() const override { return "DDClientListener"; }
    const kdcos::COSMethodSignature* getSignature() const override { return signature; }
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;

private:
    // Owned: created in the constructor and deleted in the destructor.
    kdcos::COSMethodSignature* signature = nullptr;
    // The key with which invoke asks the host object for its native listener.
    kdcos::internal::InternedName className;
};

} // namespace zeltoapp::mi
