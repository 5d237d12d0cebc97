/*
 * Drives the host's class system through registered packages, their functions and classes, and the
 * handles of constructed objects. TestPackage, TestMethod and WidgetClass only carry what a test
 * gives them: the system calls back into them to define members, run a body or make and destroy a
 * Widget. What those callbacks did is read from counters and captured variables. Packages can be
 * found by name from anywhere, so the tests use different package names and none sees another's
 * members.
 */
#include "arrays/HostArray.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "kdcos/ClassSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

using kdcos::COSPackage;
using kdcos::internal::makeInterned;
using matrix::unique_array;

namespace {

using Body = std::function<void(int& produced, kdxArray* outputs[], int numberOfInputs, const kdxArray* inputs[])>;

class TestPackage : public kdcos::COSPackageInfo {
public:
    explicit TestPackage(std::string name, std::function<void(COSPackage&)> define = {}, bool refuseExisting = false)
        : name_(std::move(name)), define_(std::move(define)), refuseExisting_(refuseExisting) {}
    // The pointer leads into name_, so it is valid only while this object lives.
    const char* getName() const override { return name_.c_str(); }
    // The count rises before the callable runs, so a call is seen even when there is nothing to
    // define.
    void defineMembers(COSPackage& package) override {
        ++definitions;
        if (define_) define_(package);
    }
    // Asked of the newcomer: with true, adding a package under a taken name is an error; with
    // false, the add returns the package already there.
    bool throwErrorForDefinitionOfExistingName() const override { return refuseExisting_; }
    int definitions = 0;

private:
    std::string name_;
    std::function<void(COSPackage&)> define_;
    bool refuseExisting_;
};

// Its inputs are declared only if the test names their types; without declarations the body gets
// the pointers just as the caller passed them.
class TestMethod : public kdcos::COSMethodInfo {
public:
    TestMethod(std::string name, Body body, int outputs = 1, const std::vector<std::string>& inputs = {})
        : name_(std::move(name)), body_(std::move(body)), signature_(kdcos::COSMethodSignature::createMethodSignature()) {
        for (const auto& input : inputs) signature_->addInput(makeInterned(input));
        for (int i = 0; i < outputs; ++i) signature_->addOutput(makeInterned("any"));
    }
    const char* getName() const override { return name_.c_str(); }
    const kdcos::COSMethodSignature* getSignature() const override { return signature_.get(); }
    // The unnamed first argument is dropped. An empty body leaves produced and outputs as the
    // caller set them, which suits a function without outputs.
    void invoke(int, int& produced, kdxArray* outputs[], int numberOfInputs, const kdxArray* inputs[]) override {
        if (body_) body_(produced, outputs, numberOfInputs, inputs);
    }

private:
    std::string name_;
    Body body_;
    std::unique_ptr<kdcos::COSMethodSignature> signature_;
};

// Starts at 0, so that a value of 4 can only come from the constructor method.
struct Widget {
    double value = 0;
};

// Shared by the test, the class info and the constructor's lambda, so it outlives whichever of
// them goes first.
struct WidgetCounters {
    int created = 0;
    int destroyed = 0;
    int definitions = 0;
    // Set before the constructor checks its arguments, so the handle of a failed construction can
    // be looked at afterwards too; a new construction replaces it.
    kdcos::COSInterfacePtr lastConstructed;
};

// Its constructor takes one number; the host error of the catalogue otherwise.
class WidgetClass : public kdcos::COSClassInfo {
public:
    explicit WidgetClass(std::shared_ptr<WidgetCounters> counters) : counters_(std::move(counters)) {}
    const char* getName() const override { return "Widget"; }
    // The method named like the class is its constructor. The class's name is captured here
    // because the body needs it to ask the new object for its native Widget.
    void defineMembers(kdcos::COSClass& theClass) override {
        ++counters_->definitions;
        const auto className = theClass.getName();
        theClass.addMethod(new TestMethod(
            "Widget", [counters = counters_, className](int&, kdxArray* outputs[], int count, const kdxArray* inputs[]) {
                counters->lastConstructed = omGetArrayElement(outputs[0], 0);
                // Leaves by an exception: with a count of 0 the test passes null inputs, and the
                // next statement reads inputs[0].
                if (count != 1) kdxErrMsgId(resource_core::BaseMsgID("KALDRA:class", "WrongNumberOfConstructorArgs"));
                static_cast<Widget*>(counters->lastConstructed->getNativeObject(className))->value =
                    kdxGetScalar(inputs[0]);
            }));
    }
    void* createInstance() override {
        ++counters_->created;
        return new Widget;
    }
    void destroyInstance(void* instance) override {
        ++counters_->destroyed;
        delete static_cast<Widget*>(instance);
    }

private:
    std::shared_ptr<WidgetCounters> counters_;
};

// Turns the outcome into text that a test can compare. Exceptions of other types pass through and
// fail the test.
std::string errorIdentifierOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const vndiag::Exception& error) {
        return error.identifier();
    }
    return "no error";
}

} // namespace

TEST(ClassSystem, PackagesAreFoundByDottedName) {
    // The second name is joined at run time, so the match cannot come from two equal literals
    // sharing storage.
    EXPECT_EQ(makeInterned("hosttest"), makeInterned(std::string("host") + "test"));
    auto* top = COSPackage::addPackage(new TestPackage("hosttest_registry"));
    auto* inner = top->addSubPackage(new TestPackage("inner"));
    EXPECT_EQ(inner->fullName(), "hosttest_registry.inner");
    EXPECT_EQ(COSPackage::getPackage(makeInterned("hosttest_registry")), top);
    EXPECT_EQ(COSPackage::getPackage(makeInterned("hosttest_registry.inner")), inner);
    EXPECT_EQ(COSPackage::getPackage(makeInterned("hosttest_registry.missing")), nullptr);
    EXPECT_EQ(COSPackage::getPackage(nullptr), nullptr);
    const auto names = COSPackage::allPackageNames();
    const auto topAt = std::find(names.begin(), names.end(), "hosttest_registry");
    EXPECT_LT(topAt, std::find(names.begin(), names.end(), "hosttest_registry.inner"));

    EXPECT_EQ(COSPackage::addPackage(new TestPackage("hosttest_registry")), top);
    EXPECT_EQ(errorIdentifierOf([] { COSPackage::addPackage(new TestPackage("hosttest_registry", {}, true)); }),
              "KALDRA:class:PackageAlreadyExists");
    // The dot separates the levels of a full name, so a single name may not hold one.
    EXPECT_EQ(errorIdentifierOf([top] { top->addSubPackage(new TestPackage("a.b")); }),
              "KALDRA:class:InvalidPackageName");
}

// Registering defines nothing; the first question about members does, once. Names come back in the
// order they were added, which is why second is added before first.
TEST(ClassSystem, MembersAreDefinedOnFirstLookUpInOrder) {
    auto counters = std::make_shared<WidgetCounters>();
    auto* info = new TestPackage("hosttest_members", [counters](COSPackage& package) {
        package.addFunction(new TestMethod("second", {}));
        package.addFunction(new TestMethod("first", {}));
        package.addClass(new WidgetClass(counters), 2);
    });
    auto* package = COSPackage::addPackage(info);
    EXPECT_EQ(info->definitions, 0);
    EXPECT_EQ(package->functionNames(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(info->definitions, 1);
    EXPECT_NE(package->findFunction("first"), nullptr);
    EXPECT_EQ(package->findFunction("third"), nullptr);
    EXPECT_EQ(package->classNames(), (std::vector<std::string>{"Widget"}));
    EXPECT_EQ(info->definitions, 1);

    auto* widgetClass = package->findClass("Widget");
    ASSERT_NE(widgetClass, nullptr);
    EXPECT_EQ(widgetClass->qualifiedName(), "hosttest_members.Widget");
    // Classes are put off in the same way: finding one and reading its qualified name leaves its
    // members undefined until methods() asks for them.
    EXPECT_EQ(counters->definitions, 0);
    EXPECT_EQ(widgetClass->methods().size(), 1u);
    EXPECT_EQ(counters->definitions, 1);
}

TEST(ClassSystem, CallFunctionPassesInputsAsTheyAre) {
    auto* package = COSPackage::addPackage(new TestPackage("hosttest_calls", [](COSPackage& package) {
        package.addFunction(new TestMethod("addCount", [](int& produced, kdxArray* outputs[], int, const kdxArray* inputs[]) {
            // No input type is declared, so this is the address of the caller's int64 and not an
            // array: 1.5 + 40 gives 41.5.
            const auto count = *reinterpret_cast<const std::int64_t*>(inputs[1]);
            outputs[0] = kdxCreateDoubleScalar(kdxGetScalar(inputs[0]) + static_cast<double>(count));
            produced = 1;
        }));
        package.addFunction(new TestMethod("failsAfterOutput", [](int&, kdxArray* outputs[], int, const kdxArray*[]) {
            // The caller sees only the exception and never this array, so releasing it falls to
            // callFunction.
            outputs[0] = kdxCreateDoubleScalar(1);
            throw std::runtime_error("refused");
        }));
        package.addFunction(new TestMethod("nothing", {}, 0));
    }));
    unique_array number(kdxCreateDoubleScalar(1.5));
    const std::int64_t count = 40;
    auto outputs = package->callFunction("addCount", 1, {number.get(), reinterpret_cast<const kdxArray*>(&count)});
    ASSERT_EQ(outputs.size(), 1u);
    // The returned arrays belong to the caller, who has to free them.
    unique_array result(outputs[0]);
    EXPECT_EQ(kdxGetScalar(result.get()), 41.5);

    EXPECT_TRUE(package->callFunction("nothing", 0, {}).empty());
    EXPECT_THROW(package->callFunction("failsAfterOutput", 1, {}), std::runtime_error);
    EXPECT_EQ(errorIdentifierOf([package] { package->callFunction("missing", 0, {}); }),
              "KALDRA:class:UndefinedPackageFunction");
}

TEST(ClassSystem, AnInputOfATypeTheClassSystemDoesNotKnowIsRefused) {
    std::unique_ptr<kdcos::COSMethodSignature> signature(kdcos::COSMethodSignature::createMethodSignature());
    for (const char* known : {"any", "int64 scalar", "asciiString"})
        EXPECT_NO_THROW(signature->addInput(makeInterned(known)));
    for (const char* unknown : {"int64", "int64Scalar", "Any", "asciistring", "char", "double", ""}) {
        try {
            signature->addInput(makeInterned(unknown));
            ADD_FAILURE() << "'" << unknown << "' was taken";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("COSMethodSignature: unknown input type '") + unknown + "'");
        }
    }
    EXPECT_EQ(signature->inputs(), (std::vector<std::string>{"any", "int64 scalar", "asciiString"}));
}

TEST(ClassSystem, DeclaredInputsArePassedInTheirDeclaredForm) {
    std::int64_t received = 0;
    std::string text;
    // The body writes to this test's locals by reference, so the function may be called only while
    // the test runs.
    auto* package = COSPackage::addPackage(new TestPackage("hosttest_declared", [&](COSPackage& package) {
        package.addFunction(new TestMethod(
            "take", [&](int&, kdxArray*[], int, const kdxArray* inputs[]) {
                received = *reinterpret_cast<const std::int64_t*>(inputs[0]);
                text = reinterpret_cast<const char*>(inputs[1]);
            },
            0, {"int64 scalar", "asciiString"}));
    }));
    struct Case {
        std::string label;
        unique_array input;
        std::int64_t expected; // ignored when refused
        bool refused;
    };
    std::vector<Case> cases;
    // 2^53 + 1 has no exact double, so a conversion by way of double would give 9007199254740992
    // instead.
    cases.push_back({"int64", unique_array(kdxCreateInt64Scalar(9007199254740993)), 9007199254740993, false});
    cases.push_back({"lowest int64", unique_array(kdxCreateInt64Scalar(INT64_MIN)), INT64_MIN, false});
    cases.push_back({"whole double", unique_array(kdxCreateDoubleScalar(-42)), -42, false});
    cases.push_back({"-2^63", unique_array(kdxCreateDoubleScalar(-9223372036854775808.0)), INT64_MIN, false});
    cases.push_back({"fraction", unique_array(kdxCreateDoubleScalar(1.5)), 0, true});
    // One more than the largest int64, 2^63 - 1. Casting it would be undefined, so the range must
    // be checked first.
    cases.push_back({"2^63", unique_array(kdxCreateDoubleScalar(9223372036854775808.0)), 0, true});
    cases.push_back({"1e300", unique_array(kdxCreateDoubleScalar(1e300)), 0, true});
    // Not a number compares false with both limits, so a check for being out of range alone would
    // let it through.
    cases.push_back({"not a number", unique_array(kdxCreateDoubleScalar(std::nan(""))), 0, true});
    cases.push_back({"text", matrix::create(u"7"), 0, true});
    cases.push_back({"logical", unique_array(kdxCreateLogicalScalar(true)), 0, true});
    cases.push_back({"1x2 double", unique_array(kdxCreateDoubleMatrix(1, 2, {1, 2})), 0, true});
    cases.push_back({"empty double", unique_array(kdxCreateDoubleMatrix(0, 0, {})), 0, true});
    // A valid second input, so that a refusal in the loop can only concern the first.
    const unique_array name = matrix::create(u"list");
    for (const auto& c : cases) {
        // Cleared so that an earlier case's number cannot pass for this one's.
        received = 0;
        const std::string outcome =
            errorIdentifierOf([&] { package->callFunction("take", 0, {c.input.get(), name.get()}); });
        if (c.refused) {
            EXPECT_EQ(outcome, "KALDRA:class:InputNotInt64Scalar") << c.label;
        } else {
            EXPECT_EQ(outcome, "no error") << c.label;
            EXPECT_EQ(received, c.expected) << c.label;
            EXPECT_EQ(text, "list") << c.label;
        }
    }
    const unique_array number(kdxCreateDoubleScalar(3));
    EXPECT_EQ(errorIdentifierOf([&] { package->callFunction("take", 0, {number.get(), number.get()}); }),
              "KALDRA:class:InputNotText");
}

TEST(ClassSystem, ConstructRunsTheConstructorOnTheNewObject) {
    auto counters = std::make_shared<WidgetCounters>();
    auto* package = COSPackage::addPackage(new TestPackage(
        "hosttest_classes", [counters](COSPackage& package) { package.addClass(new WidgetClass(counters), 2); }));
    auto* widgetClass = package->findClass("Widget");
    ASSERT_NE(widgetClass, nullptr);

    unique_array number(kdxCreateDoubleScalar(4));
    const kdxArray* inputs[] = {number.get()};
    unique_array constructed(widgetClass->construct(1, inputs));
    EXPECT_STREQ(kdxGetClassName(constructed.get()), "hosttest_classes.Widget");
    EXPECT_EQ(kdxGetDimensions(constructed.get()), (std::vector<std::size_t>{1, 1}));
    auto object = omGetArrayElement(constructed.get(), 0);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->udi(), 0u);
    EXPECT_EQ(getUDIfromMatrix(constructed.get()), object->udi());
    auto* widget = static_cast<Widget*>(object->getNativeObject(makeInterned("hosttest_classes.Widget")));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->value, 4);
    EXPECT_EQ(object->getNativeObject(makeInterned("Gadget")), nullptr);

    // The Widget is made before the constructor runs, so the failed call still counts as created
    // (2) and its Widget is destroyed at once (1).
    EXPECT_EQ(errorIdentifierOf([widgetClass] { widgetClass->construct(0, nullptr); }),
              "KALDRA:class:WrongNumberOfConstructorArgs");
    EXPECT_EQ(counters->created, 2);
    EXPECT_EQ(counters->destroyed, 1);
    ASSERT_NE(counters->lastConstructed, nullptr);
    // The kept handle of the failed construction outlives its Widget and says so; the first object
    // is untouched.
    EXPECT_TRUE(counters->lastConstructed->isInvalid());
    EXPECT_FALSE(object->isInvalid());

    // This handle's Widget is already gone, so dropping it adds nothing; the count reaches 2 when
    // the first object loses its last reference.
    counters->lastConstructed.reset();
    constructed.reset();
    object.reset();
    EXPECT_EQ(counters->destroyed, 2);
}

TEST(ClassSystem, DestroyedObjectIsAnInvalidHandle) {
    int deletions = 0;
    int native = 0;
    kdcos::COSInterface object("pkg.Derived", {"pkg.Base"}, &native, [&deletions](void*) { ++deletions; });
    kdcos::COSInterface other("pkg.Derived", {}, nullptr, nullptr);
    EXPECT_NE(object.udi(), other.udi());
    EXPECT_EQ(object.getNativeObject(makeInterned("pkg.Base")), &native);
    EXPECT_EQ(object.getNativeObject(makeInterned("Derived")), nullptr); // its name is qualified
    EXPECT_EQ(object.getNativeObject(makeInterned("erived")), nullptr);
    // The second call must do nothing: the deleter runs once.
    object.destroy();
    object.destroy();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(object.isInvalid());
    EXPECT_EQ(object.getNativeObject(makeInterned("pkg.Derived")), nullptr);
}
