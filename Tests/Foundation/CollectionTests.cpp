/*
 * Checks the ownership, equality, ordering, error and file rules of arrays, dictionaries and
 * numbers. Element adds to gDeallocs when it is deallocated and the fixture resets that counter
 * before each test, so a test can tell at which step a container gives up its last reference.
 * Searches, key lookups and comparisons mostly use separately created objects, to tell equality by
 * value from identity. The file tests write property lists to a temporary folder and read them
 * back.
 */
#include "FoundationTestSupport.h"
#include "TempFolder.h"

#include <fstream>
#include <sys/stat.h>

namespace {

int gDeallocs = 0;

// Has no state and keeps NSObject's equality, so an Element equals only itself. That makes it
// clear which references an array drops when asked to remove one.
class Element : public NSSubclass<Element, NSObject> {
protected:
    void dealloc() override
    {
        ++gDeallocs;
        super::dealloc();
    }
};

class Collections : public PooledFoundationTest {
protected:
    void SetUp() override
    {
        PooledFoundationTest::SetUp();
        // The counter is global and would otherwise carry over the deallocations of earlier tests.
        gDeallocs = 0;
    }
};

TEST_F(Collections, ArraysRetainTheirElementsAndReleaseThemWhenRemovedOrGone)
{
    Element* a = Element::allocInit();
    Element* b = Element::allocInit();
    NSMutableArray* array = NSMutableArray::allocInit();
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);
    // One reference from allocInit and one for each of the two places a has in the array.
    EXPECT_EQ(a->retainCount(), 3u);
    a->release();
    b->release();
    EXPECT_EQ(gDeallocs, 0);
    // The test gave up its own reference to b above, so this removes the last one and b is
    // deallocated at once.
    array->removeObjectAtIndex(1);
    EXPECT_EQ(gDeallocs, 1) << "b had no other owner";
    // Removes a from both places it still holds, taking its count from 2 to 0.
    array->removeObject(a);
    EXPECT_EQ(gDeallocs, 2) << "every equal element goes";
    EXPECT_EQ(array->count(), 0u);
    // This element has two owners, the pool and the array. Releasing the array leaves the pool's
    // reference, so the counter stays at 2 until teardown drains the pool.
    array->addObject(Element::allocInit()->autorelease());
    array->release();
    EXPECT_EQ(gDeallocs, 2) << "the pool still owns the last element";
}

TEST_F(Collections, IndexesPastTheEndRaiseRangeExceptions)
{
    NSArray* array = NSArray::arrayWithObjects({"a"_ns, "b"_ns, "c"_ns});
    // Compares pointers, so it also relies on both "c"_ns literals being one object.
    EXPECT_EQ(array->objectAtIndex(2), "c"_ns);
    auto past = Raised([&] { array->objectAtIndex(3); });
    EXPECT_EQ(past.first, "NSRangeException");
    // The bounds in the message are inclusive, so three elements give [0 .. 2]. An empty array has
    // no last index and gets its own wording below.
    EXPECT_EQ(past.second, "*** -[NSArray objectAtIndex:]: index 3 beyond bounds [0 .. 2]");
    auto empty = Raised([] { NSArray::array()->objectAtIndex(0); });
    EXPECT_EQ(empty.second, "*** -[NSArray objectAtIndex:]: index 0 beyond bounds for empty array");

    NSMutableArray* mutableArray = NSMutableArray::arrayWithArray(array);
    // An insertion index may equal the count, which appends: with three elements 4 raises, while 3
    // succeeds further down. Removing and replacing need an existing element, so 3 raises there.
    EXPECT_EQ(Raised([&] { mutableArray->insertObject("x"_ns, 4); }).first, "NSRangeException");
    EXPECT_EQ(Raised([&] { mutableArray->removeObjectAtIndex(3); }).first, "NSRangeException");
    EXPECT_EQ(Raised([&] { mutableArray->replaceObjectAtIndex(3, "x"_ns); }).first, "NSRangeException");
    EXPECT_EQ(Raised([] { NSMutableArray::array()->removeLastObject(); }).first, "NSRangeException");
    EXPECT_EQ(Raised([&] { mutableArray->addObject(nil); }).first, "NSInvalidArgumentException");
    EXPECT_EQ(mutableArray->count(), 3u) << "a failed call changes nothing";
    mutableArray->insertObject("x"_ns, 3);
    EXPECT_EQ(mutableArray->lastObject(), "x"_ns);
}

TEST_F(Collections, ArraySearchesCopiesAndSorting)
{
    NSMutableArray* names = NSMutableArray::array();
    for (const char* name : {"Snare", "Kick", "Hat"}) names->addObject(NSString::stringWithUTF8String(name));
    EXPECT_EQ(names->indexOfObject(NSString::stringWithUTF8String("Kick")), 1u);
    // This string equals the stored "Kick" but is another object, so the search by value finds
    // index 1 and the search by identity finds nothing.
    EXPECT_EQ(names->indexOfObjectIdenticalTo(NSString::stringWithUTF8String("Kick")), static_cast<NSUInteger>(NSNotFound));
    EXPECT_TRUE(names->containsObject("Hat"_ns));
    NSArray* sorted = names->sortedArrayUsingSelector(sel("compare:"));
    EXPECT_EQ(sorted->componentsJoinedByString(","_ns)->stdString(), "Hat,Kick,Snare");
    NSArray* numbers = NSArray::arrayWithObjects({NSNumber::numberWithInt(10), NSNumber::numberWithDouble(2.5),
                                                  NSNumber::numberWithInt(-1)});
    // Integers and doubles are ordered together by value; sorting them as text would give "-1 10
    // 2.5".
    EXPECT_EQ(numbers->sortedArrayUsingSelector(sel("compare:"))->componentsJoinedByString(" "_ns)->stdString(), "-1 2.5 10");

    // The copy belongs to the caller and is released below. It has its own element list, so
    // emptying the original leaves three elements in it, and it is immutable although its source
    // was not.
    id copy = names->copy();
    names->removeAllObjects();
    EXPECT_EQ(static_cast<NSArray*>(copy)->count(), 3u);
    EXPECT_TRUE(copy->isMemberOfClass(NSArray::classObject()));
    EXPECT_TRUE(static_cast<NSArray*>(copy)->isEqual(NSArray::arrayWithObjects({"Snare"_ns, "Kick"_ns, "Hat"_ns})));
    copy->release();
    EXPECT_EQ(NSArray::arrayWithObjects({"a"_ns, NSNumber::numberWithInt(1)})->description()->stdString(),
              "(\n    a,\n    1\n)");
}

TEST_F(Collections, DictionariesCopyKeysRetainValuesAndFindEqualKeys)
{
    NSMutableDictionary* dictionary = NSMutableDictionary::allocInit();
    NSMutableString* key = NSMutableString::stringWithString("Pad 1"_ns);
    Element* value = Element::allocInit();
    dictionary->setObject(value, key);
    value->release();
    // Changes the key object after it was stored. Had the dictionary kept that object, the entry
    // would no longer be found under "Pad 1".
    key->setString("changed"_ns);
    EXPECT_EQ(dictionary->objectForKey(NSString::stringWithUTF8String("Pad 1")), value) << "the key was copied";
    EXPECT_EQ(dictionary->objectForKey("changed"_ns), nil);

    dictionary->setObject(NSNumber::numberWithInt(2), NSNumber::numberWithInt(7));
    // The integer key 7 is found with the double 7.0. This needs equal hashes as well as equality,
    // which the number test below checks.
    EXPECT_EQ(static_cast<NSNumber*>(dictionary->objectForKey(NSNumber::numberWithDouble(7.0)))->intValue(), 2);
    // The dictionary was the only owner of value by now, so replacing it deallocates the Element.
    // The key equals the stored one, so the count stays at two entries.
    dictionary->setObject("replaced"_ns, "Pad 1"_ns);
    EXPECT_EQ(gDeallocs, 1) << "the replaced value was released";
    EXPECT_EQ(dictionary->count(), 2u);
    EXPECT_EQ(Raised([&] { dictionary->setObject(nil, "k"_ns); }).first, "NSInvalidArgumentException");
    EXPECT_EQ(Raised([&] { dictionary->setObject("v"_ns, nil); }).first, "NSInvalidArgumentException");

    NSArray* keys = dictionary->allKeys();
    ASSERT_EQ(keys->count(), 2u);
    // Replacing the value did not move the entry: "Pad 1" was added before 7 and still comes
    // first.
    EXPECT_TRUE(static_cast<NSString*>(keys->objectAtIndex(0))->isEqualToString("Pad 1"_ns)) << "insertion order";
    dictionary->removeObjectForKey("Pad 1"_ns);
    EXPECT_EQ(dictionary->count(), 1u);
    NSDictionary* same = NSDictionary::dictionaryWithEntries({{NSNumber::numberWithInt(7), NSNumber::numberWithInt(2)}});
    EXPECT_TRUE(dictionary->isEqual(same));
    dictionary->release();
}

TEST_F(Collections, DictionariesWrittenToAFileReadBackEqualAndMutable)
{
    TempFolder folder;
    NSString* path = NSString::stringWithStdString(folder / "User1");
    // Holds a string, a fraction, an integer, a boolean and nested containers. 0.25 is exact in
    // binary, so the value read back can be compared for equality.
    NSDictionary* preset = NSDictionary::dictionaryWithEntries(
        {{"name"_ns, "Snappy"_ns},
         {"values"_ns, NSArray::arrayWithObjects({NSNumber::numberWithFloat(0.25f), NSNumber::numberWithInt(3)})},
         {"inner"_ns, NSDictionary::dictionaryWithObjectForKey(NSNumber::numberWithBool(YES), "on"_ns)}});
    ASSERT_TRUE(preset->writeToFile(path, YES));

    NSDictionary* read = NSDictionary::dictionaryWithContentsOfFile(path);
    ASSERT_NE(read, nil);
    EXPECT_TRUE(read->isEqual(preset));
    // The same call on the mutable class gives a dictionary that can be edited and written over
    // the file it came from.
    NSMutableDictionary* editable = NSMutableDictionary::dictionaryWithContentsOfFile(path);
    ASSERT_NE(editable, nil);
    editable->setObject("Softer"_ns, "name"_ns);
    ASSERT_TRUE(editable->writeToFile(path, NO));
    EXPECT_TRUE(static_cast<NSString*>(NSDictionary::dictionaryWithContentsOfFile(path)->objectForKey("name"_ns))
                    ->isEqualToString("Softer"_ns));

    // What a property list cannot hold is refused and the file is kept as it was.
    NSDictionary* unwritable = NSDictionary::dictionaryWithObjectForKey(Element::allocInit()->autorelease(), "x"_ns);
    // The dictionary holds an Element, which has no property list form, so the write fails as a
    // whole; the read after it shows the earlier file is still there.
    EXPECT_FALSE(unwritable->writeToFile(path, YES));
    EXPECT_NE(NSDictionary::dictionaryWithContentsOfFile(path), nil);
    // Writing does not create missing folders above the file.
    EXPECT_FALSE(preset->writeToFile(NSString::stringWithStdString(folder / "missing/User1"), YES));
    EXPECT_FALSE(preset->writeToFile(nil, YES));
}

TEST_F(Collections, ReadingADictionaryFileRefusesWhatIsNotOne)
{
    TempFolder folder;
    // Writes a file in the test's folder and returns its path. The stream is closed at the end of
    // its statement, so the text is on disk before anything reads it.
    auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return NSString::stringWithStdString(folder / name);
    };
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    struct Case {
        const char* what;
        NSString* path;
    };
    ::mkfifo((folder / "pipe").c_str(), 0600);
    // Each path must give nil and not raise or hang. Opening a pipe that has no writer normally
    // blocks, so the reader has to rule it out beforehand. The last two files are well-formed
    // property lists, refused for their root type and for a value type.
    const Case cases[] = {
        {"a missing file", NSString::stringWithStdString(folder / "none")},
        {"a folder", NSString::stringWithStdString(folder.Path())},
        {"a named pipe", NSString::stringWithStdString(folder / "pipe")},
        {"an empty path", ""_ns},
        {"nil", nil},
        {"text that is no property list", file("text", "User preset 1")},
        {"an array at the root", file("array", header + "<array><integer>1</integer></array></plist>")},
        {"a dictionary holding data", file("data", header + "<dict><key>d</key><data>AAE=</data></dict></plist>")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(c.path), nil) << c.what;
        EXPECT_EQ(NSMutableDictionary::dictionaryWithContentsOfFile(c.path), nil) << c.what;
    }
}

TEST_F(Collections, NumbersKeepTheirKindAndCompareByValue)
{
    NSNumber* yes = NSNumber::numberWithBool(YES);
    EXPECT_TRUE(yes->isBoolean());
    EXPECT_EQ(yes->intValue(), 1);
    // Widening 0.1f to double keeps the float's rounding error, so the expected value is the
    // widened float and not 0.1.
    EXPECT_EQ(NSNumber::numberWithFloat(0.1f)->doubleValue(), static_cast<double>(0.1f));
    EXPECT_EQ(NSNumber::numberWithDouble(-2.7)->intValue(), -2) << "truncates toward zero";
    // 2 to the power of 40 does not fit in 32 bits, so a number stored or read as an int would
    // lose it.
    EXPECT_EQ(NSNumber::numberWithInteger(1LL << 40)->longLongValue(), 1LL << 40);
    EXPECT_EQ(NSNumber::numberWithInt(2)->compare(NSNumber::numberWithDouble(2.5)), NSOrderedAscending);
    EXPECT_TRUE(NSNumber::numberWithInt(2)->isEqual(NSNumber::numberWithDouble(2.0)));
    // Equal numbers must hash alike whatever their kind, or a dictionary would miss a key given as
    // another kind.
    EXPECT_EQ(NSNumber::numberWithInt(2)->hash(), NSNumber::numberWithDouble(2.0)->hash());
    EXPECT_EQ(NSNumber::numberWithDouble(0.25)->stringValue()->stdString(), "0.25");
    EXPECT_EQ(NSNumber::numberWithInt(-3)->stringValue()->stdString(), "-3");
}

} // namespace
