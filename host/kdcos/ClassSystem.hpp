#pragma once

#include "kdhost/Export.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct kdxArray;

// Host allocator release: descriptions that plug-ins obtain from calloc are freed with it.
KDHOST_API void utFree(void* memory);

namespace kdcos {

namespace internal {
// Interned names are stable pointers to one shared text per distinct name.
using InternedName = const std::string*;
KDHOST_API InternedName makeInterned(const std::string& name);
} // namespace internal

class COSPackage;
class COSClass;

class KDHOST_API COSMethodSignature {
public:
    static COSMethodSignature* createMethodSignature();
    virtual ~COSMethodSignature();

    // The input types that the class system knows are "any", "int64 scalar" and "asciiString";
    // std::logic_error for any other type, and once the inputs are closed.
    void addInput(internal::InternedName type);
    // Closes the list of inputs: the outputs follow.
    void endInputs();
    // Closes the inputs as well.
    void addOutput(internal::InternedName type);

    const std::vector<std::string>& inputs() const { return inputs_; }
    const std::vector<std::string>& outputs() const { return outputs_; }
    bool inputsClosed() const { return inputsClosed_; }

private:
    COSMethodSignature() = default;
    std::vector<std::string> inputs_;
    std::vector<std::string> outputs_;
    bool inputsClosed_ = false;
};

class KDHOST_API COSMethodInfo {
public:
    virtual ~COSMethodInfo();
    virtual const char* getName() const = 0;
    virtual const char* getDescription() const;
    virtual bool isLookupScope() const;
    virtual const char* getDetailedDescription() const;
    virtual int getMemberAccess() const;
    virtual int getExtendedAccess() const;
    virtual const COSMethodSignature* getSignature() const = 0;
    // Outputs are written into outputs[0..]; numberProduced says how many.
    virtual void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                        const kdxArray* inputs[]) = 0;
    virtual bool isFirstArgDispatch() const;
    virtual bool isStatic() const;
    virtual bool isAbstract() const;
    virtual bool isSealed() const;
    virtual bool isVisible() const;
    virtual bool isDestructible() const;
    virtual bool isLocked() const;
    virtual bool isExplicit() const;
    virtual bool doesMethodOverrideAllSignatures() const;
};

class KDHOST_API COSPackageInfo {
public:
    virtual ~COSPackageInfo();
    virtual const char* getName() const = 0;
    virtual const char* getDescription() const;
    virtual const char* getDetailedDescription() const;
    virtual bool attemptToLoadSubPackage(const char* name);
    virtual bool throwErrorForDefinitionOfExistingName() const;
    virtual bool attemptToLoadClass(const char* name);
    virtual bool attemptToLoadFunction(const char* name);
    virtual bool attemptToLoadType(const char* name);
    virtual int getMethodSelector() const;
    // Called by the host when it fills the package.
    virtual void defineMembers(COSPackage& package) = 0;
    virtual bool isDestructible() const;
    virtual bool isLocked() const;
    virtual const char* getH1Line() const;
    virtual const char* getHelpText() const;
};

class KDHOST_API COSClassInfo {
public:
    virtual ~COSClassInfo();
    virtual const char* getDescription() const;
    virtual const char* getDetailedDescription() const;
    virtual int getAccess() const;
    virtual const char* getName() const = 0;
    virtual void defineMembers(COSClass& theClass) = 0;
    virtual void* createInstance() = 0;
    virtual void destroyInstance(void* instance) = 0;
    virtual void updateInstance(void* instance);
    virtual bool isHandleClass() const;
    virtual bool canThisClassContainOtherClass() const;
    virtual bool isValueClass() const;
    virtual bool isHidden() const;
    virtual bool isHandleCompatible() const;
    virtual bool isAbstract() const;
    virtual const char* getModule() const;
    virtual bool isIDConsistent() const;
};

// A class-system object that host-language code holds. Deleting it makes the handle invalid;
// the last reference going deletes it too. It answers to its class's qualified name and to the
// names of its bases only.
class KDHOST_API COSInterface {
public:
    using NativeDeleter = std::function<void(void*)>;

    COSInterface(std::string className, std::vector<std::string> baseClasses, void* native, NativeDeleter deleter);
    ~COSInterface();
    COSInterface(const COSInterface&) = delete;
    COSInterface& operator=(const COSInterface&) = delete;

    bool isInvalid() const;
    // The native object for that class name (the object's class or a base): null when the
    // handle is invalid or the object is of another class.
    void* getNativeObject(internal::InternedName className) const;
    bool isA(const std::string& className) const;
    const std::string& className() const { return className_; }
    const std::vector<std::string>& baseClasses() const { return baseClasses_; }
    // Unique and non-zero.
    std::uint64_t udi() const { return udi_; }
    // Deletes the native object once; the handle stays but is invalid.
    void destroy();

private:
    std::string className_;
    std::vector<std::string> baseClasses_;
    void* native_;
    NativeDeleter deleter_;
    std::uint64_t udi_;
    bool valid_ = true;
    mutable std::mutex mutex_;
};
using COSInterfacePtr = std::shared_ptr<COSInterface>;

// A class that a package defines; host-language code constructs its objects.
class KDHOST_API COSClass {
public:
    COSClass(COSPackage& package, COSClassInfo* info);
    ~COSClass();

    void addMethod(COSMethodInfo* method);
    internal::InternedName getName() const { return name_; }
    std::string qualifiedName() const;
    const COSClassInfo* info() const { return info_; }
    std::vector<const COSMethodInfo*> methods();

    // Creates an instance, wraps it in an object of the qualified class name and runs the
    // constructor method (the method named like the class) with the inputs, the 1x1 object
    // array being its first output. The object array is the result. A failing constructor
    // destroys the instance and the failure leaves; a class without one raises "NoConstructor".
    kdxArray* construct(int numberOfInputs, const kdxArray* inputs[]);

private:
    void ensureDefined();
    COSPackage& package_;
    COSClassInfo* info_;
    internal::InternedName name_;
    bool defined_ = false;
    std::vector<COSMethodInfo*> methods_;
    std::recursive_mutex mutex_;
};

// A package of the host's class system. Packages live until process exit.
class KDHOST_API COSPackage {
public:
    // The package of that dotted name, or null when it does not exist.
    static COSPackage* getPackage(internal::InternedName dottedName);
    // A new top-level package described by info (the host takes ownership). A name that is
    // taken gives the existing package (the new description is dropped), or the host error
    // "PackageAlreadyExists" when the description asks for it.
    static COSPackage* addPackage(COSPackageInfo* info);
    // Every package's dotted name, in creation order.
    static std::vector<std::string> allPackageNames();

    COSPackage* addSubPackage(COSPackageInfo* info);
    void addFunction(COSMethodInfo* method);
    void addClass(COSClassInfo* info, int flags);

    const std::string& fullName() const { return fullName_; }
    // Member look-ups fill the package (defineMembers) on first use.
    COSMethodInfo* findFunction(const std::string& name);
    COSClass* findClass(const std::string& name);
    std::vector<std::string> functionNames();
    std::vector<std::string> classNames();
    // Calls a static function with host values, passed on as they are; the outputs are owned by
    // the caller. An unknown name raises the host error "UndefinedPackageFunction".
    std::vector<kdxArray*> callFunction(const std::string& name, int numberRequested,
                                        const std::vector<const kdxArray*>& inputs);

    // Told of every call of a package function through callFunction that returned normally,
    // after it returned; returns the observer it replaces.
    using CallObserver = std::function<void(const COSPackage& package, const std::string& name,
                                            const std::vector<const kdxArray*>& inputs)>;
    static CallObserver setCallObserver(CallObserver observer);

    ~COSPackage();

private:
    COSPackage(std::string fullName, COSPackageInfo* info);
    // Registers the package of info under parentName (empty for a top-level package).
    static COSPackage* create(const std::string& parentName, COSPackageInfo* info);
    void ensureDefined();

    std::string fullName_;
    COSPackageInfo* info_;
    bool defined_ = false;
    std::vector<COSMethodInfo*> functions_;
    std::vector<std::unique_ptr<COSClass>> classes_;
    std::recursive_mutex mutex_;
};

} // namespace kdcos
