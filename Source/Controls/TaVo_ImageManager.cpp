/*
 * Loads a fixed table of named bundle images into one shared object, whose accessors pick them by
 * index.
 */
#include "TaVo_ImageManager.h"

#include "TaVo_SharedInstance.h"

const std::array<const char*, TaVo_ImageManager::kImageCount>& TaVo_ImageManager::imageNames()
{
    // The order must match the Field enum, since init stores image i under name i and the
    // accessors read by Field. A name moved here alone would show the wrong picture.
    static const std::array<const char*, kImageCount> names{
        "PV_FolderTiny", "TarvokinelleLogo", "PV_Initials",   "PV_AlertImage", "smallSine",
        "smallTriangle", "smallSquare",      "smallRampUp",   "smallRampDown", "smallRandom",
        "PV_PowerOn",    "PV_PowerOff",      "PV_MIDIKeys"};
    return names;
}

TaVo_ImageManager* TaVo_ImageManager::sharedImageManager()
{
    return TaVo_SharedInstance<TaVo_ImageManager>::get("TaVo_ImageManager");
}

id TaVo_ImageManager::allocWithZone(NSZone*)
{
    TaVo_ImageManager* made = TaVo_SharedInstance<TaVo_ImageManager>::make("TaVo_ImageManager");
    if (made) made->excludeFromLiveCount(); // lives for the process
    return made;
}

TaVo_ImageManager* TaVo_ImageManager::init()
{
    if (!NSObject::init()) return nil;
    // Collects the autoreleased names and paths of the loop; the images come from alloc and
    // outlive it.
    NSAutoreleaseScope pool;
    NSBundle* bundle = NSBundle::bundleForClass(classObject());
    for (std::size_t i = 0; i < kImageCount; ++i) {
        NSString* name = NSString::stringWithUTF8String(imageNames()[i]);
        NSString* path = bundle->pathForImageResource(name);
        // A missing image is logged and the loop goes on, so the later entries keep their places.
        if (!path)
            NSLog("TaVo_ImageManager: the image %s is missing from %s; it draws nothing", imageNames()[i],
                  bundle->resourcePath()->UTF8String());
        mImages[i] = NSImage::alloc()->initByReferencingFile(path);
    }
    return this;
}
