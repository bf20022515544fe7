// One request to the sound player: a wave file with how and as what to play it.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"

#include <string>

// The three sound types; each has its own on/off switch in the player.
enum SoundType : int {
    SoundTypeMusic = 0,
    SoundTypeNarration = 1,
    SoundTypeSounds = 2,
};

class Sound : public Object {
public:
    static constexpr ClassName className{"Sound"};

    Sound(std::string fileName, int wait, int repeat, int type)
        : wait(wait), repeat(repeat), type(type), fileName(std::move(fileName)) {}

    const ClassName* classId() const override { return &className; }
    // The address of the file name, as the collections hash by identity.
    int hash() const override;
    // File names compared byte by byte as unsigned characters; a prefix is less.
    int isLess(const Object& other) const override;

    int wait;   // play to the end before returning
    int repeat; // start again from the beginning when it ends
    int type;   // a SoundType
    std::string fileName;
};
