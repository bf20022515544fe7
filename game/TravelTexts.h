// The end-of-turn comments and travel movies, by the round's miles from none to the
// most (RCDATA 27100 and 27101 hold the same; the data builder writes them from here).
#pragma once

#include <array>

namespace game {

// The index is the one EndOfTurnIndex gives for the round's miles, about 263 miles a step: 250
// miles give 0, 264 give 1, and 5000 or more give 19. An entry belongs with the movie at the same
// index, so the two lists must be changed together. The text does not identify an entry, as "Short
// flight!" stands at both 1 and 6.
inline constexpr std::array<const char*, 20> kTravelComments{"That wasn't pretty!",
                                                             "Short flight!",
                                                             "Tough landing!",
                                                             "Would training wheels help?",
                                                             "Good hang time!",
                                                             "Flap harder!",
                                                             "Short flight!",
                                                             "Row, row, row your boat!",
                                                             "The ups and downs of world travel!",
                                                             "A flying washing machine?",
                                                             "Bon voyage!",
                                                             "Mush!",
                                                             "Off to the races!",
                                                             "A handy way to travel!",
                                                             "Attraction to travel!",
                                                             "Paddling ahead!",
                                                             "Winging it!",
                                                             "Making a get-away!",
                                                             "Fabulous!",
                                                             "Like a speeding bullet!"};

// Runs in step with kTravelComments: a round of 0 miles shows "train.avi" with "That wasn't
// pretty!", and one of 5000 shows "roketman.avi" with "Like a speeding bullet!". A list shorter
// than 20 would still compile and leave null pointers at its end, so a removed entry needs a
// replacement.
inline constexpr std::array<const char*, 20> kTravelMovies{
    "train.avi",    "wingcoll.avi", "wingjump.avi", "roketbik.avi", "bench.avi",    "wingfall.avi", "pedalply.avi",
    "rowboat.avi",  "pogogirl.avi", "helocar.avi",  "rowboat2.avi", "sledge.avi",   "trikemen.avi", "walkhand.avi",
    "magntman.avi", "canoes.avi",   "wingrun.avi",  "plane.avi",    "waterski.avi", "roketman.avi"};

} // namespace game
