#include "support/TestHost.hpp"

#include "hostlanguage/DefaultFunctions.hpp"
#include "i18n/MessageCatalog.hpp"
#include "ovi/Ovi.hpp"
#include "publisher/WebPublisher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kdtest {

PublishRecorder::PublishRecorder() {
    // The sink holds a plain pointer to this recorder, so the recorder must stay in place until
    // its destructor has removed the sink.
    WebPublisher::setSink([this](const std::string& channel, const std::u16string& message, const std::string&) {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back({channel, kdl::i18n::to_string(message)});
    });
}

// This clears the sink instead of restoring an earlier one. With two recorders alive, the first to
// go ends the recording of both.
PublishRecorder::~PublishRecorder() { WebPublisher::setSink(nullptr); }

std::vector<Published> PublishRecorder::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy is made while the lock is held, so the caller can walk through it while more
    // messages arrive.
    return messages_;
}

std::vector<std::string> PublishRecorder::texts() const {
    std::vector<std::string> texts;
    // The lock is taken inside messages(). Taking it here as well would deadlock, because
    // std::mutex is not recursive.
    for (const auto& message : messages()) texts.push_back(message.text);
    return texts;
}

void PublishRecorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

HostCallRecorder::HostCallRecorder() {
    // There is one observer for the whole registry, so a second recorder replaces the first, and
    // the destructor of either leaves none.
    kdvm::FunctionRegistry::instance().setCallObserver(
        [this](const std::string& name, const std::vector<kdvm::HostArg>& args) {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back({name, args});
        });
}

HostCallRecorder::~HostCallRecorder() { kdvm::FunctionRegistry::instance().setCallObserver(nullptr); }

std::vector<HostCall> HostCallRecorder::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<HostCall> HostCallRecorder::callsOf(const std::string& name) const {
    std::vector<HostCall> matching;
    // Loops over a copy of the calls, kept in the order they were made, and so needs no lock of
    // its own.
    for (const auto& call : calls())
        if (call.name == name) matching.push_back(call);
    return matching;
}

void HostCallRecorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

// The member name_ is declared before previous_, so it is already set when find uses it; the
// parameter has been moved from by then. The old function must be looked up before define replaces
// it.
ScopedHostFunction::ScopedHostFunction(std::string name, kdvm::HostFunction function)
    : name_(std::move(name)), previous_(kdvm::FunctionRegistry::instance().find(name_)) {
    kdvm::FunctionRegistry::instance().define(name_, std::move(function));
}

ScopedHostFunction::~ScopedHostFunction() {
    // An empty previous_ means that the name was not defined before, so it is removed again.
    // Nested replacements of one name unwind correctly when destroyed in reverse order.
    if (previous_)
        kdvm::FunctionRegistry::instance().define(name_, previous_);
    else
        kdvm::FunctionRegistry::instance().remove(name_);
}

ScopedWriteRefusal::ScopedWriteRefusal(const std::u16string& path, kdstore::WriteRefusal refusal)
    : dictionary_(kdstore::Repository::instance().find(path)) {
    // When this throws, the destructor does not run, so clearRefusals is never called on a null
    // dictionary.
    if (!dictionary_) throw std::invalid_argument("ScopedWriteRefusal: no open dictionary of that path");
    dictionary_->refuseWrites(std::move(refusal));
}

ScopedWriteRefusal::~ScopedWriteRefusal() { dictionary_->clearRefusals(); }

kdvm::HostFunction failingHostFunction(const std::string& id, const std::u16string& message) {
    // The id and message are captured by copy, since the function may be called long after the
    // arguments are gone.
    return [id, message](const std::vector<kdvm::HostArg>&) -> kdvm::HostResult {
        throw cmddistributor::RuntimeException(id, message);
    };
}

namespace {
struct Describer : boost::static_visitor<std::string> {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(const std::u16string& text) const { return kdl::i18n::to_string(text); }
    std::string operator()(const std::vector<std::string>& list) const {
        std::string joined = "[";
        // The comma goes before each item but the first: "a" and "b" give "[a,b]", and an empty
        // list gives "[]".
        for (std::size_t i = 0; i < list.size(); ++i) joined += (i ? "," : "") + list[i];
        return joined + "]";
    }
    std::string operator()(double value) const {
        std::ostringstream out;
        // Default stream format with six significant digits: 2.0 gives "2", 0.5 gives "0.5" and
        // 1234567.0 gives "1.23457e+06".
        out << value;
        return out.str();
    }
    std::string operator()(std::int64_t value) const { return std::to_string(value); }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
};
} // namespace

std::string describe(const kdvm::HostArg& arg) { return boost::apply_visitor(Describer(), arg); }

std::vector<std::string> describe(const std::vector<kdvm::HostArg>& args) {
    std::vector<std::string> texts;
    for (const auto& arg : args) texts.push_back(describe(arg));
    return texts;
}

void ensureCommandDistributor() {
    try {
        // Called just to see whether it throws, which is the sign that no distributor is running;
        // the result is dropped. With one running, this function changes nothing.
        kdvm::detail::getCmdDistributorAndSinks();
    } catch (const cmddistributor::RuntimeException&) {
        cmddistributor::CmdDistributor::start();
    }
}

void failDeadlocked(const std::string& what) {
    ADD_FAILURE() << what << " did not finish in time: a deadlock";
    std::cerr << "DEADLOCK: " << what << " did not finish in time; the test binary ends here" << std::endl;
    std::_Exit(1);
}

namespace {
class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The variable is optional. When it is unset, the catalogue directory stays as it is.
        if (const char* dir = std::getenv("KALDRA_CATALOG_PATH")) kdl::i18n::MessageCatalog::set_catalog_directory(dir);
        cmddistributor::CmdDistributor::start();
        kdhost::installDefaultHostFunctions();
        ovi::OVIInstance::getInstance();
    }
    void TearDown() override { cmddistributor::CmdDistributor::stopCurrent(); }
};

// The framework keeps the tables that a test's views made, and a table answers option-list
// changes while it lives: each test starts with no view and no table.
class TableFrameworkReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        auto& framework = *ovi::OVIInstance::getInstance();
        for (const long view : framework.getViewObjectManager()->views())
            framework.getViewObjectManager()->unregisterView(view);
        framework.tableFactories().clear();
    }
};
} // namespace

} // namespace kdtest

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kdtest::HostEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new kdtest::TableFrameworkReset);
    return RUN_ALL_TESTS();
}
