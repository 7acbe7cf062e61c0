// The vector made from an element descriptor, against a std::vector model: slots, growth by
// relocation, the calls the descriptor's flags spare, failures of a make or a copy, and the
// members Push, Data and Reserve on vectors of both kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "XELZorVector.h"
#include "ZorDescribe.h"
#include "ZorFaults.h"
#include "ZorTestSupport.h"

namespace {

const char* const kBodySource = "ZorInterfaces/ZorInterfaces.m/src/_XELZorVector.cpp";

// What the element functions of the descriptors below were called for.
struct Counts {
    long makes = 0, copies = 0, relocations = 0, destructions = 0, live = 0;
    static Counts& Now() {
        static Counts counts;
        return counts;
    }
};

// A text element: a std::string in the slot, made from a C string; making and copying ask the
// Store hook, so that a test can make them throw std::bad_alloc.
void MakeText(void* iWhere, void* iSource) {
    ZorFaults::Call(ZorHook::Store);
    new (iWhere) std::string(static_cast<const char*>(iSource));
    ++Counts::Now().makes;
    ++Counts::Now().live;
}
void CopyText(void* iWhere, const void* iElem) {
    ZorFaults::Call(ZorHook::Store);
    new (iWhere) std::string(*static_cast<const std::string*>(iElem));
    ++Counts::Now().copies;
    ++Counts::Now().live;
}
void RelocateText(void* iWhere, void* iElem) {
    std::string* const from = static_cast<std::string*>(iElem);
    new (iWhere) std::string(std::move(*from));
    from->~basic_string();
    ++Counts::Now().relocations;
}
void DestroyText(void* iElem) {
    static_cast<std::string*>(iElem)->~basic_string();
    ++Counts::Now().destructions;
    --Counts::Now().live;
}
bool EqualText(const void* iStored, const void* iKey) {
    return *static_cast<const std::string*>(iStored) == *static_cast<const std::string*>(iKey);
}

// The functions of a trivial element, which its flags say are never needed: each is counted.
void CopyInt(void* iWhere, const void* iElem) {
    ++Counts::Now().copies;
    std::memcpy(iWhere, iElem, sizeof(int));
}
void RelocateInt(void* iWhere, void* iElem) {
    ++Counts::Now().relocations;
    std::memcpy(iWhere, iElem, sizeof(int));
}
void DestroyInt(void*) { ++Counts::Now().destructions; }

// An over-aligned trivial element: its slots are 64 bytes apart, each aligned to 64.
struct alignas(64) Wide {
    char text[24];
};

const std::uint32_t kTrivial = kZorTrivial | XELZorDescriptor::ByteKey;

XELZorDescriptor IntDescriptor() {
    XELZorDescriptor d = ZorDescribe("int", kTrivial, sizeof(int), alignof(int));
    d._Copy = CopyInt;
    d._Relocate = RelocateInt;
    d._Destroy = DestroyInt;
    return d;
}
XELZorDescriptor TextDescriptor(bool iRelocates) {
    XELZorDescriptor d = ZorDescribe(iRelocates ? "text" : "copied text", 0, sizeof(std::string), alignof(std::string));
    d._Make = MakeText;
    d._Copy = CopyText;
    d._Relocate = iRelocates ? RelocateText : nullptr;
    d._Destroy = DestroyText;
    d._Equal = EqualText;
    return d;
}
XELZorDescriptor WideDescriptor() { return ZorDescribe("wide", kTrivial, sizeof(Wide), alignof(Wide)); }

// One element type of the table: its descriptor, the source word of value k and what a slot
// holds, as text.
struct Kind {
    const char* name;
    std::function<XELZorDescriptor()> describe;
    std::function<void*(int)> source;
    std::function<std::string(const void*)> read;
};

// Sources stay alive for the test: ints and wide elements are copied from elements, texts
// made from C strings.
void* TextSource(int iK) {
    static std::vector<std::vector<char>> storage;
    const std::string text = "text number " + std::to_string(iK) + " long enough to be on the heap";
    storage.emplace_back(text.begin(), text.end());
    storage.back().push_back('\0');
    return storage.back().data();
}
void* IntSource(int iK) {
    static std::vector<std::unique_ptr<int>> storage;
    storage.emplace_back(new int(iK));
    return storage.back().get();
}
void* WideSource(int iK) {
    static std::vector<std::unique_ptr<Wide>> storage;
    storage.emplace_back(new Wide{});
    std::snprintf(storage.back()->text, sizeof storage.back()->text, "wide %d", iK);
    return storage.back().get();
}
std::string ModelOf(const Kind& iKind, int iK) {
    if (std::string(iKind.name) == "int") return std::to_string(iK);
    if (std::string(iKind.name) == "wide") return "wide " + std::to_string(iK);
    return static_cast<const char*>(TextSource(iK));
}

const Kind kKinds[] = {
    {"int", IntDescriptor, IntSource, [](const void* p) { return std::to_string(*static_cast<const int*>(p)); }},
    {"text", [] { return TextDescriptor(true); }, TextSource,
     [](const void* p) { return *static_cast<const std::string*>(p); }},
    {"copiedText", [] { return TextDescriptor(false); }, TextSource,
     [](const void* p) { return *static_cast<const std::string*>(p); }},
    {"wide", WideDescriptor, WideSource, [](const void* p) { return std::string(static_cast<const Wide*>(p)->text); }},
};

class DescriptorVector : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        ZorFaults::Reset();
        Counts::Now() = Counts();
        const XELZorDescriptor d = GetParam().describe();
        _stride = (d._elemSize + d._elemAlign - 1) / d._elemAlign * d._elemAlign;
        _align = d._elemAlign;
    }
    void TearDown() override {
        ZorFaults::Reset();
        EXPECT_EQ(0, Counts::Now().live);
    }

    // The vector holds the model's values, each in its slot: Get(i), `*it` and Read give the
    // addresses Data() + i * stride, each aligned to the element.
    void ExpectHolds(const XELZorVector& iV, const std::vector<std::string>& iModel) {
        ASSERT_EQ(iModel.size(), iV.Size());
        EXPECT_LE(iV.Size(), iV.Capacity());
        char* const data = static_cast<char*>(iV.Data());
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(data) % _align);
        std::vector<void*> read(iModel.size() + 1);
        EXPECT_EQ(iModel.size(), iV.Read(0, read.size(), read.data()));
        std::size_t i = 0;
        for (XELZorIterator it = iV.Begin(); it != iV.End(); ++it, ++i) {
            void* const slot = data + i * _stride;
            EXPECT_EQ(slot, *it);
            EXPECT_EQ(slot, iV.Get(i));
            EXPECT_EQ(slot, read[i]);
            EXPECT_EQ(iModel[i], GetParam().read(slot)) << "index " << i;
        }
        EXPECT_EQ(iModel.size(), i);
        EXPECT_EQ(nullptr, iV.Get(iModel.size()));
    }
    XELZorDescriptor Descriptor() const { return GetParam().describe(); }
    void* Source(int iK) const { return GetParam().source(iK); }
    std::string Model(int iK) const { return ModelOf(GetParam(), iK); }

    std::uint64_t _stride = 0;
    std::uint64_t _align = 0;
};

// Every member of the vector against the model, growth and shrinking included.
TEST_P(DescriptorVector, FollowsTheModel) {
    XELZorVector v(Descriptor());
    std::vector<std::string> model;
    EXPECT_EQ(nullptr, v.Data());
    ExpectHolds(v, model);
    for (int k = 0; k < 20; ++k) {
        void* const slot = v.Push(Source(k));
        model.push_back(Model(k));
        EXPECT_EQ(static_cast<char*>(v.Data()) + k * _stride, slot);
    }
    EXPECT_EQ(32u, v.Capacity());  // doubled from 1
    ExpectHolds(v, model);

    void* const replacements[] = {Source(100), Source(101)};
    EXPECT_EQ(2u, v.Write(3, 2, replacements));
    model[3] = Model(100);
    model[4] = Model(101);
    void* const appended[] = {Source(200), Source(201), Source(202)};
    EXPECT_EQ(3u, v.Append(3, appended));
    model.insert(model.end(), {Model(200), Model(201), Model(202)});
    v[5] = Source(300);  // a store through an iterator replaces
    model[5] = Model(300);
    ExpectHolds(v, model);

    v.Truncate(10);
    model.resize(10);
    v.Capacity(4);  // no lower than the size
    EXPECT_EQ(10u, v.Capacity());
    v.Reserve(50);
    EXPECT_EQ(50u, v.Capacity());
    v.Reserve(5);
    EXPECT_EQ(50u, v.Capacity());
    void* const overAndOn[] = {Source(350), Source(351), Source(352)};  // replaces one, appends two
    EXPECT_EQ(3u, v.Write(9, 3, overAndOn));
    model[9] = Model(350);
    model.insert(model.end(), {Model(351), Model(352)});
    void* const past[] = {Source(353)};
    EXPECT_EQ(0u, v.Write(13, 1, past));
    ExpectHolds(v, model);

    // A full vector's append position refuses a store; a write stops there.
    v.Capacity(0);
    EXPECT_EQ(12u, v.Capacity());
    v.End() = Source(400);
    void* const more[] = {Source(401)};
    EXPECT_EQ(0u, v.Write(12, 1, more));
    ExpectHolds(v, model);

    const XELZorVector copy(v);
    EXPECT_EQ(12u, copy.Capacity());
    ExpectHolds(copy, model);
    XELZorVector assigned(Descriptor(), 3);
    assigned.Push(Source(500));
    assigned = copy;
    ExpectHolds(assigned, model);
    v.Truncate(0);
    v.Capacity(0);
    EXPECT_EQ(nullptr, v.Data());
    EXPECT_EQ(0u, v.Capacity());
    ExpectHolds(copy, model);
}

// A source may be an element of the vector itself: a push that grows makes the new element
// before the old ones move, and a replacement makes it before the old one goes.
TEST_P(DescriptorVector, SourcesInsideTheVector) {
    XELZorVector v(Descriptor(), 2);
    v.Push(Source(1));
    v.Push(Source(2));
    std::vector<std::string> model{Model(1), Model(2)};
    const XELZorDescriptor d = Descriptor();
    if (d._Make) return;  // made from C strings: a source is never an element
    v.Push(v.Get(0));     // full: grows
    model.push_back(model[0]);
    void* const self[] = {v.Get(1)};
    v.Write(1, 1, self);
    void* const other[] = {v.Get(2), v.Get(0)};
    v.Append(2, other);
    model.push_back(model[2]);
    model.push_back(model[0]);
    ExpectHolds(v, model);
}

// A make or a copy that throws leaves the vector as it was, in every member that makes or
// copies: swept over each call of the operation until it passes.
TEST_P(DescriptorVector, ThrowingMakeOrCopyLeavesTheVectorAsItWas) {
    if (!Descriptor()._Make) return;  // the trivial kinds call nothing that could throw
    struct Op {
        const char* name;
        bool full;  // run on a full vector (else with room for one more)
        std::function<void(XELZorVector&)> run;
    };
    const Op ops[] = {
        {"Push with room", false, [this](XELZorVector& ioV) { ioV.Push(Source(50)); }},
        {"Push that grows", true, [this](XELZorVector& ioV) { ioV.Push(Source(51)); }},
        {"Write", false,
         [this](XELZorVector& ioV) {
             void* const sources[] = {Source(53), Source(54)};
             ioV.Write(0, 2, sources);
         }},
        {"Append that grows", true,
         [this](XELZorVector& ioV) {
             void* const sources[] = {Source(55), Source(56), Source(57), Source(58)};
             ioV.Append(4, sources);
         }},
        {"copy", false, [](XELZorVector& ioV) { XELZorVector copy(ioV); }},
        {"assignment", false, [](XELZorVector& ioV) { ioV = XELZorVector(ioV); }},
        {"Reserve", false, [](XELZorVector& ioV) { ioV.Reserve(ioV.Capacity() + 10); }},
    };
    for (const Op& op : ops) {
        // A replacement of an element that moves only by a copy has a test of its own.
        if (std::string(op.name) == "Write" && !Descriptor()._Relocate) continue;
        bool failed = true;
        for (long k = 1; failed; ++k) {
            XELZorVector v(Descriptor(), 4);
            std::vector<std::string> model;
            for (int i = 0; i < (op.full ? 4 : 3); ++i) {
                v.Push(Source(i));
                model.push_back(Model(i));
            }
            void* const data = v.Data();
            const std::uint64_t capacity = v.Capacity();
            const long live = Counts::Now().live;
            ZorFaults::FailAt(ZorHook::Store, k);
            try {
                op.run(v);
                failed = false;
            } catch (const std::bad_alloc&) {
            }
            ZorFaults::Reset();
            if (!failed) break;
            SCOPED_TRACE(std::string(op.name) + ", make or copy " + std::to_string(k) + " throws");
            // A write replaces element 0 and then fails at element 1's make, keeping the first.
            if (std::string(op.name) == "Write" && k > 1) model[0] = Model(53);
            EXPECT_EQ(data, v.Data());
            EXPECT_EQ(capacity, v.Capacity());
            EXPECT_EQ(live, Counts::Now().live);
            ExpectHolds(v, model);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DescriptorVector, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& iInfo) { return std::string(iInfo.param.name); });

class DescriptorVectorCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ZorFaults::Reset();
        Counts::Now() = Counts();
    }
    void TearDown() override {
        ZorFaults::Reset();
        EXPECT_EQ(0, Counts::Now().live);
    }
};

// The flags spare the calls: a trivial element is copied, relocated and ended by its bytes
// even with functions given; the text element relocates by its function and copies only for
// copies; the element without a relocation copies every element then destroys the old ones.
TEST_F(DescriptorVectorCalls, TheFlagsDecideWhatIsCalled) {
    {
        XELZorVector v(IntDescriptor());
        for (int k = 0; k < 100; ++k) v.Push(&k);
        XELZorVector copy(v);
        v = copy;
        v.Truncate(10);
        void* const one[] = {v.Get(3)};
        v.Write(0, 1, one);
    }
    EXPECT_EQ(0, Counts::Now().copies);
    EXPECT_EQ(0, Counts::Now().relocations);
    EXPECT_EQ(0, Counts::Now().destructions);

    for (bool relocates : {true, false}) {
        Counts::Now() = Counts();
        XELZorVector v(TextDescriptor(relocates), 4);
        for (int k = 0; k < 4; ++k) v.Push(TextSource(k));
        EXPECT_EQ(4, Counts::Now().makes);
        v.Push(TextSource(4));  // grows to 8: four elements move
        EXPECT_EQ(5, Counts::Now().makes);
        EXPECT_EQ(relocates ? 4 : 0, Counts::Now().relocations);
        EXPECT_EQ(relocates ? 0 : 4, Counts::Now().copies);
        EXPECT_EQ(relocates ? 0 : 4, Counts::Now().destructions);
        EXPECT_EQ(5, Counts::Now().live);
    }
}

// The one replacement that cannot keep the vector as it was: an element that moves only by a
// copy, whose copy into the slot throws once the old element is gone. The vector then ends
// before that slot, nothing leaked.
TEST_F(DescriptorVectorCalls, ReplacingAnElementThatOnlyCopiesCanEndTheVectorThere) {
    XELZorVector v(TextDescriptor(false));
    for (int k = 0; k < 5; ++k) v.Push(TextSource(k));
    ZorFaults::FailAt(ZorHook::Store, 2);  // the make apart passes, the copy into the slot throws
    void* const source[] = {TextSource(9)};
    EXPECT_THROW(v.Write(2, 1, source), std::bad_alloc);
    EXPECT_EQ(2u, v.Size());
    EXPECT_EQ(2, Counts::Now().live);
}

// Descriptor() answers the library's copy, which outlives the caller's struct and name.
TEST(DescriptorVectorHandle, DescriptorIsTheLibrarysCopy) {
    std::string name = "text";
    XELZorDescriptor d = TextDescriptor(true);
    d._name = name.c_str();
    XELZorVector v(d);
    const XELZorDescriptor* const held = v.Descriptor();
    ASSERT_NE(nullptr, held);
    EXPECT_NE(&d, held);
    EXPECT_NE(d._name, held->_name);
    EXPECT_TRUE(XELZorSameDescriptor(d, *held));
    name = "changed";
    d._elemSize = 1;
    EXPECT_STREQ("text", v.Descriptor()->_name);
    EXPECT_EQ(sizeof(std::string), v.Descriptor()->_elemSize);
    EXPECT_TRUE(XELZorSameDescriptor(*held, *XELZorVector(v).Descriptor()));
    EXPECT_EQ(nullptr, XELZorVector().Descriptor());
}

// An assignment across kinds takes the source's kind and elements.
TEST(DescriptorVectorHandle, AssignmentAcrossKinds) {
    Counts::Now() = Counts();
    XELZorVector words(3, V(7));
    XELZorVector texts(TextDescriptor(true));
    texts.Push(TextSource(1));
    texts.Push(TextSource(2));
    words = texts;
    ASSERT_NE(nullptr, words.Descriptor());
    ASSERT_EQ(2u, words.Size());
    EXPECT_EQ(ModelOf(kKinds[1], 2), *static_cast<const std::string*>(words.Get(1)));
    EXPECT_EQ(3u, words.Capacity());  // max(source size, own capacity)
    texts = XELZorVector(2, V(8));
    EXPECT_EQ(nullptr, texts.Descriptor());
    EXPECT_EQ(2u, texts.Size());
    EXPECT_EQ(V(8), texts.Get(1));
    EXPECT_EQ(2, Counts::Now().live);
}

// On a vector made from a policy, Push is Append(1, &p) after growing as Append grows, with
// the same policy calls; Data() is the first slot, Reserve rebuilds only to grow.
TEST(PolicyVectorPush, IsAnAppendOfOne) {
    PolicyLog::Reset();
    {
        XELZorVector pushed(2, CountingInlinePolicy());
        XELZorVector appended(2, CountingInlinePolicy());
        PolicyLog::Reset();
        std::vector<std::string> appendCalls;
        for (std::uintptr_t k = 1; k <= 5; ++k) {
            void* word = V(k);
            appended.Append(1, &word);
        }
        appendCalls.swap(PolicyLog::Calls());
        for (std::uintptr_t k = 1; k <= 5; ++k) {
            void* const slot = pushed.Push(V(k));
            EXPECT_EQ(static_cast<void**>(pushed.Data()) + (k - 1), slot);
        }
        EXPECT_EQ(appendCalls, PolicyLog::Calls());
        EXPECT_EQ(appended.Capacity(), pushed.Capacity());
        for (std::uint64_t i = 0; i < 5; ++i) EXPECT_EQ(V(i + 1), pushed.Get(i));
    }
    XELZorVector words;
    EXPECT_EQ(nullptr, words.Data());
    for (std::uintptr_t k = 1; k <= 9; ++k) EXPECT_EQ(V(k), *static_cast<void**>(words.Push(V(k))));
    EXPECT_EQ(16u, words.Capacity());  // 4, 8, 16, as Append grows
    words.Reserve(8);
    EXPECT_EQ(16u, words.Capacity());
    words.Reserve(40);
    EXPECT_EQ(40u, words.Capacity());
    EXPECT_EQ(V(9), words.Get(8));
    EXPECT_EQ(V(1), *static_cast<void**>(words.Data()));
    XELZorVector none(XELZorPointerAllocator());  // allocates no storage: nothing appended
    EXPECT_EQ(nullptr, none.Push(V(1)));
    EXPECT_EQ(0u, none.Size());
}

// A make that changes the same vector is fatal, as from a policy's own calls.
TEST(DescriptorVectorDeath, ChangingTheVectorFromItsOwnMakeIsFatal) {
    static XELZorVector* target = nullptr;
    XELZorDescriptor d = TextDescriptor(true);
    d._Make = [](void* iWhere, void* iSource) {
        target->Push(const_cast<char*>("again"));
        MakeText(iWhere, iSource);
    };
    XELZorVector v(d, 2);
    target = &v;
    ZOR_EXPECT_FATAL(v.Push(TextSource(1)), "AssertionFailed:!_busy", kBodySource);
}

}  // namespace
