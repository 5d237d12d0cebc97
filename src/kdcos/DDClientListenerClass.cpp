/*
 * Lets host code construct a native change listener. The class description registers one
 * constructor and makes and destroys the native object; the constructor's invoke then finds that
 * object inside the host object in its first output and initializes it. Destroying the object runs
 * the listener's destructor, which takes its event handler off the dictionary connection.
 */
#include "kdcos/DDClientListenerClass.hpp"

#include "arrays/HostArray.hpp"
#include "kdcos/DDClientListener.hpp"
#include "kdcos/DictionaryObject.hpp"
#include "kdcos/KDCOSMethodBase.hpp"
#include "module/MessageIds.hpp"

namespace zeltoapp::mi {

void DDClientListenerCOSClassInfo::defineMembers(kdcos::COSClass& theClass) {
    auto* constructor = new DDClientListener_Constructor(theClass.getName());
    theClass.addMethod(constructor);
}

void* DDClientListenerCOSClassInfo::createInstance() { return new DDClientListener(); }

// The pointer travels as void*, so it is cast back to exactly the type that createInstance made.
void DDClientListenerCOSClassInfo::destroyInstance(void* instance) { delete static_cast<DDClientListener*>(instance); }

DDClientListener_Constructor::DDClientListener_Constructor(kdcos::internal::InternedName className)
    : signature(kdcos::COSMethodSignature::createMethodSignature()), className(className) {
    signature->addInput(kdcos::internal::makeInterned("any"));
    signature->addInput(kdcos::internal::makeInterned("int64 scalar"));
    signature->endInputs();
    signature->addOutput(kdcos::internal::makeInterned("DDClientListener"));
}

DDClientListener_Constructor::~DDClientListener_Constructor() { delete signature; }

void DDClientListener_Constructor::invoke(int, int&, kdxArray* outputs[], int numberOfInputs,
                                          const kdxArray* inputs[]) {
    // Both inputs are read by position below, so the count is checked before either is touched.
    if (numberOfInputs != 2) kdxErrMsgId(resource_core::BaseMsgID(catalogs::hostClass, "WrongNumberOfConstructorArgs"));
    // Throws unless the first input is one valid dictionary object, and does so before the
    // listener is initialized.
    const vndd::DDConnection connection = toDictionaryObject(inputs);
    const long clientID = int64Input(inputs[1]);
    kdcos::COSInterfacePtr self = omGetArrayElement(outputs[0], 0);
    auto* listener = static_cast<DDClientListener*>(self->getNativeObject(className));
    listener->initialize(connection, clientID);
}

} // namespace zeltoapp::mi
