// The error codes of the string table and what their texts take as arguments.
#pragma once

enum ErrorCode : int {
    // General.
    errResourceFileNotFound = 3000, // "Resource file %s not found."
    errMemoryAllocation = 3001,     // "Memory allocation failed." (a refusal aborts)
    errInternal = 3002,             // file name, line
    errResourcesExhausted = 3003,
    errWriteFile = 3004, // path
    errFreeText = 3005,  // "%s": the report's own format follows
    errReadFile = 3006,  // path
    errBlank = 3007,     // a single blank

    // Chunk files.
    errChunkChildIndex = 3200, // child index, child count
    errChunkAddToContent = 3201,
    errChunkNotRuntime = 3202, // chunk name
    errNotImplemented = 3203,
    errChunkLoadData = 3204,
    errChunkFileReinit = 3205,
    errChunkFileNameTooLong = 3206,
    errFileNotFound = 3207, // path
    errNotChunkFile = 3208, // path
    errCreateDialog = 3209,
    errUnexpectedEof = 3210,   // path
    errHeldChunkDelete = 3211, // chunk name
    errReadChunkFile = 3212,   // path
    errChunkIdZero = 3213,
    errChunkIdNotFound = 3214, // id (32-bit)
    errDataToContainer = 3215, // chunk name
    errChunkNotFound = 3216,   // chunk name

    // Memory and files.
    errOutOfMemory = 3300,   // no text: shows "Fatal Error: Out of memory!" and exits
    errWriteTempFile = 3301, // path
    errWriteFailed = 3302,   // path
    errWriteSavedAs = 3303,  // path, path of the copy
    errReadOnly = 3304,      // path

    // Resource URLs.
    errUrlSegmentTooLong = 3400,  // segment
    errUrlSchemeTooLong = 3401,   // scheme
    errUrlLocationTooLong = 3402, // location
    errUrlTooLong = 3403,
    errUrlSchemeUnknown = 3405,  // scheme
    errUrlProductUnknown = 3406, // product
    errUrlNotInitialized = 3407,
    errUrlNoChunkFile = 3408, // URL
    errUrlIdNotFound = 3409,  // id (32-bit)
    errAssertFailed = 3410,

    errFaultyInvocation = 4000, // outside the accepted range; never shown
};

// Codes from this one up are refused as invalid.
constexpr int kFirstInvalidErrorCode = 4000;
