/*
 * Parses the sprite list into name entries and answers lookups by name and quality. SPR_LoadList
 * reads one section per quality; each accepted key becomes a heap record that the list owns, and
 * the entry's four slots point to such records, sometimes several to the same one. SPR_GetSprite
 * loads the list on first use, picks the slot, copies its record into one shared descriptor and
 * completes the image path there. All state sits in a single process-wide list, so the next
 * SPR_GetSprite call that finds a valid quality overwrites the previous answer.
 */
#include "data/sprite_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "platform/log.h"

namespace {

// Slot order inside an entry and the flag that marks a quality as defined explicitly.
enum Slot { kLowres = 0, kNormal = 1, kShires = 2, kXhdres = 3 };
// These have the same numbers as the SPRQ_ qualities, not as the Slot indices: lowres is flag 2
// but slot 0.
constexpr uint8_t kFlagNormal = 1, kFlagLowres = 2, kFlagShires = 4, kFlagXhdres = 8;

// The slots borrow records owned by SpriteList::descriptors. A slot filled as a fallback leaves
// its flag in defined unset, which is how a later section knows it may replace it.
struct SpriteEntry {
    std::string name;  // lower case
    uint8_t defined = 0;
    const SpriteDescriptor* slots[4] = {};
};

// Failed differs from NotLoaded so that lookups do not retry the file each time; only an explicit
// SPR_LoadList or SPR_FreeList leaves that state.
enum class ListState { NotLoaded, Loaded, Failed };

struct SpriteList {
    ListState state = ListState::NotLoaded;
    std::vector<SpriteEntry> entries;
    std::vector<std::unique_ptr<SpriteDescriptor>> descriptors;  // each owned once
    SpriteDescriptor shared;
    uint8_t quality = SPRQ_NORMAL;
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
SpriteList& List() {
    static SpriteList list;
    return list;
}

// Null becomes an empty string. The cast matters because std::tolower is undefined for negative
// char values.
std::string Lower(const char* text) {
    std::string out(text ? text : "");
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Checks a key's value list; fills the descriptor when it has one of the accepted forms.
bool ReadDescriptor(const ZCD_Key* key, SpriteDescriptor* out) {
    // A count of 0 means a single value outside braces, found at index 0; the values of an array
    // start at index 1.
    if (key->count == 0) {
        if (!ZCD_IsString(key, 0)) return false;
        std::snprintf(out->path, sizeof out->path, "%s", ZCD_GetString(key, 0));
        return true;  // the whole image: fractions 0, 0, 1, 1
    }
    const unsigned count = key->count;
    if (count != 5 && count != 6 && count != 10) return false;
    if (!ZCD_IsString(key, 1)) return false;
    // The first number decides the unit for all of them, so a list mixing integers and fractions
    // is refused.
    const bool pixels = ZCD_IsInt(key, 2);
    // Index 6 is left out because it holds the rotation flag. With 5 or 6 values the loop stops at
    // 7.
    const unsigned numbers[] = {2, 3, 4, 5, 7, 8, 9, 10};
    for (unsigned n : numbers) {
        if (n > count) break;
        if (pixels ? !ZCD_IsInt(key, n) : !ZCD_IsFloat(key, n)) return false;
    }
    if (count >= 6 && !ZCD_IsBool(key, 6)) return false;

    auto number = [&](unsigned n) {
        return pixels ? float(int16_t(ZCD_GetInt16(key, n))) : ZCD_GetFloat(key, n);
    };
    // Writing starts only after every check has passed, so a refused array leaves the descriptor
    // untouched.
    std::snprintf(out->path, sizeof out->path, "%s", ZCD_GetString(key, 1));
    out->pixelUnits = pixels ? 1 : 0;
    out->x = number(2);
    out->y = number(3);
    out->width = number(4);
    out->height = number(5);
    out->rotated = count >= 6 && ZCD_GetBool(key, 6) ? 1 : 0;
    out->sourceWidth = out->width;
    out->sourceHeight = out->height;
    out->offsetX = out->offsetY = 0;
    if (count == 10) {
        out->offsetX = number(7);
        out->offsetY = number(8);
        out->sourceWidth = number(9);
        out->sourceHeight = number(10);
        // For a rotated sprite offsets 3, 8 are stored as 8, 3; the width, height and source size
        // stay as written.
        if (out->rotated) std::swap(out->offsetX, out->offsetY);
    }
    return true;
}

// Puts a descriptor into the entry's slot of the section's quality, with the fallbacks
// that give every slot a record once any quality is defined.
void Assign(SpriteEntry& e, uint8_t sectionQuality, const SpriteDescriptor* d) {
    // The result depends on the order of sections. With normal read before shires, the xhdres slot
    // is already filled and keeps the normal record; read the other way round, it would keep the
    // shires one.
    auto& s = e.slots;
    switch (sectionQuality) {
        case SPRQ_NORMAL:
            s[kNormal] = d;
            e.defined |= kFlagNormal;
            if (!(e.defined & kFlagLowres)) s[kLowres] = d;
            if (!(e.defined & kFlagShires)) s[kShires] = d;
            if (!(e.defined & (kFlagShires | kFlagXhdres))) s[kXhdres] = d;
            break;
        case SPRQ_LOWRES:
            s[kLowres] = d;
            e.defined |= kFlagLowres;
            if (!(e.defined & (kFlagNormal | kFlagShires))) s[kNormal] = s[kShires] = d;
            if (!s[kXhdres]) s[kXhdres] = d;
            break;
        case SPRQ_SHIRES:
            s[kShires] = d;
            e.defined |= kFlagShires;
            if (!(e.defined & kFlagNormal)) s[kNormal] = d;
            if (!(e.defined & (kFlagLowres | kFlagNormal))) s[kLowres] = d;
            if (!s[kXhdres]) s[kXhdres] = d;
            break;
        default:  // SPRQ_XHDRES
            s[kXhdres] = d;
            e.defined |= kFlagXhdres;
            for (int i = kLowres; i <= kShires; ++i)
                if (!s[i]) s[i] = d;
            break;
    }
}

// A linear scan that expects a name already in lower case. The pointer is invalid once an entry is
// added, since the vector may move its elements.
SpriteEntry* FindEntry(const std::string& lowerName) {
    for (SpriteEntry& e : List().entries)
        if (e.name == lowerName) return &e;
    return nullptr;
}

// A missing section is simply skipped. A syntax error ends the loop just as the section's end
// does, and the keys read before it stay.
void ReadSection(ZCD_File* file, const char* section, uint8_t quality) {
    if (!ZCD_SeekForSection(file, section)) return;
    SpriteList& list = List();
    while (ZCD_Key* key = ZCD_NextKey(file)) {
        auto descriptor = std::make_unique<SpriteDescriptor>();
        const std::string name = Lower(key->name);
        SpriteEntry* entry = FindEntry(name);
        // The limit applies to new names only; a sprite already listed still takes records from
        // later sections.
        const bool full = !entry && list.entries.size() >= kSpriteTableMax;
        if (full || !ReadDescriptor(key, descriptor.get())) {
            LogPrint("zorvane: Warning: Unknown value format of key: \"%s\" in \"spritelist.zcd\"",
                     key->name);
            continue;
        }
        if (!entry) {
            list.entries.push_back(SpriteEntry{name, 0, {}});
            entry = &list.entries.back();
        }
        Assign(*entry, quality, descriptor.get());
        // Moving the unique_ptr does not move the record, so the pointers Assign has just stored
        // stay valid. A record replaced by a repeated key remains owned here until the list is
        // freed.
        list.descriptors.push_back(std::move(descriptor));
    }
}

// Matches exact values only: a combination such as 3 gives -1.
int SlotOfQuality(uint8_t quality) {
    switch (quality) {
        case SPRQ_NORMAL:
            return kNormal;
        case SPRQ_LOWRES:
            return kLowres;
        case SPRQ_SHIRES:
            return kShires;
        case SPRQ_XHDRES:
            return kXhdres;
        default:
            return -1;
    }
}

// "sprites/" + file, then ".png" or ".jpg", whichever exists first; a trailing "." when
// neither does.
void BuildPath(const char* file, char* out) {
    static const char* const kExtensions[] = {".png", ".jpg"};
    const std::string base = std::string("sprites/") + file;
    for (const char* ext : kExtensions) {
        std::snprintf(out, kSpritePathMax, "%s", (base + ext).c_str());
        if (ZPK_AssetExists(out, 1)) return;
    }
    std::snprintf(out, kSpritePathMax, "%s", (base + ".").c_str());
}

}  // namespace

// Frees the old list first, so a failed load leaves an empty one. The sections must keep this
// order because Assign's fallbacks depend on it.
int SPR_LoadList() {
    SPR_FreeList();
    SpriteList& list = List();
    ZCD_FilePtr file(ZCD_Load("spritelist", nullptr, 1));
    if (!file) {
        list.state = ListState::Failed;
        return 0;
    }
    ReadSection(file.get(), "normal", SPRQ_NORMAL);
    ReadSection(file.get(), "lowres", SPRQ_LOWRES);
    ReadSection(file.get(), "shires", SPRQ_SHIRES);
    ReadSection(file.get(), "xhdres", SPRQ_XHDRES);
    list.entries.shrink_to_fit();
    list.state = ListState::Loaded;
    return 1;
}

// Entries and records go together, as the slots would otherwise dangle. The chosen quality and the
// shared descriptor survive.
void SPR_FreeList() {
    SpriteList& list = List();
    list.entries.clear();
    list.descriptors.clear();
    list.state = ListState::NotLoaded;
}

unsigned SPR_Count() {
    return unsigned(List().entries.size());
}

// A non-zero value is stored unchecked; an unknown one shows up later, when SPR_GetSprite returns
// null for it.
void SPR_SetQuality(uint8_t quality) {
    List().quality = quality ? quality : uint8_t(SPRQ_NORMAL);
    LogPrint("zorvane: Set sprite quality to %s", SPR_QualityName(List().quality));
}

uint8_t SPR_GetQuality() {
    return List().quality;
}

bool SPR_HasSprite(const char* name) {
    SpriteList& list = List();
    if (list.state == ListState::NotLoaded) SPR_LoadList();
    return name && FindEntry(Lower(name)) != nullptr;
}

const SpriteDescriptor* SPR_GetSprite(const char* name, uint8_t quality) {
    SpriteList& list = List();
    // The lazy load runs once; a list that cannot be read is not asked for again until the
    // main menu reloads it explicitly.
    if (list.state == ListState::NotLoaded) SPR_LoadList();
    const int slot = SlotOfQuality(quality ? quality : list.quality);
    if (slot < 0) {
        LogPrint("zorvane: Error: Unknown sprite quality.");
        return nullptr;
    }
    const std::string lowerName = Lower(name);
    const SpriteEntry* entry = FindEntry(lowerName);
    SpriteDescriptor& out = list.shared;
    if (!entry) {
        out = SpriteDescriptor();
        std::snprintf(out.path, sizeof out.path, "sprites/%s.", lowerName.c_str());
        return &out;
    }
    // The slot is never null here: whichever section first names a sprite fills all four.
    const SpriteDescriptor& d = *entry->slots[slot];
    out = d;
    // The stored path has no folder or extension, so the complete one goes only into the copy, and
    // the image's existence is tested on each call.
    BuildPath(d.path, out.path);
    return &out;
}

// The default case covers both shires and xhdres, and also turns an unknown value into xhdres.
uint8_t SPR_QualityUp(uint8_t q) {
    switch (q) {
        case SPRQ_LOWRES:
            return SPRQ_NORMAL;
        case SPRQ_NORMAL:
            return SPRQ_SHIRES;
        default:
            return SPRQ_XHDRES;
    }
}

// Here unknown values fall to lowres, together with normal and lowres itself.
uint8_t SPR_QualityDown(uint8_t q) {
    switch (q) {
        case SPRQ_XHDRES:
            return SPRQ_SHIRES;
        case SPRQ_SHIRES:
            return SPRQ_NORMAL;
        default:
            return SPRQ_LOWRES;
    }
}

const char* SPR_QualityName(uint8_t q) {
    switch (q) {
        case SPRQ_NORMAL:
            return "SPRQ_NORMAL";
        case SPRQ_LOWRES:
            return "SPRQ_LOWRES";
        case SPRQ_SHIRES:
            return "SPRQ_SHIRES";
        case SPRQ_XHDRES:
            return "SPRQ_XHDRES";
        default:
            return "SPRQ_UNKNOWN";
    }
}
