/*
 * Holds the handler's message texts in a constant table and copies its code-to-text pairs into the
 * platform string table. BuildErrorMessage later loads a text from there by code and fills its
 * placeholders. Registration therefore has to come before the first report that relies on these
 * texts.
 */
#include "Generic/Utils/ERROR/ErrorTexts.h"

#include "platform/win.h"

namespace {

// Placeholders are a contract with the callers: changing their type or order changes which
// arguments a report must pass. Code 3007 is a single blank, so with the blank that joins a
// caller's format the message starts with two.
constexpr ErrorText kErrorTexts[] = {
    {3000, "Resource file %s not found."},
    {3001, "Memory allocation failed."},
    {3002, "Internal error detected in file \"%s\" at line \"%d\"."},
    {3003, "Windows resources exhausted. Close any other applications that you may have loaded."},
    {3004, "Failure to write to file %s."},
    {3005, "%s"},
    {3006, "Could not read from file %s."},
    {3007, " "},
    {3200, "Attempt to retrieve child %d of chunk with %d children."},
    {3201, "Attempt to add child to content chunk."},
    {3202, "Illegal operation on non-runtime chunk %s."},
    {3203, "Not yet implemented."},
    {3204, "Failed to load chunk data."},
    {3205, "Attempt to re-initialize chunk file."},
    {3206, "Chunk filename too long."},
    {3207, "File %s not found."},
    {3208, "File %s is not a chunk file."},
    {3209, "Failed to create dialog."},
    {3210, "Unexpected end-of-file in file %s."},
    {3211, "Held chunk %s cannot be deleted."},
    {3212, "Failed to read chunk file %s."},
    {3213, "GetChunkByID passed ID 0."},
    {3214, "Unable to retrieve chunk ID %ld."},
    {3215, "Attempt to add data to container chunk %s."},
    {3216, "Chunk %s not found."},
    {3300, "Out of memory!"},
    {3301, "Failed to write to temporary file %s."},
    {3302, "Failed to write %s."},
    {3303, "Failed to write %s. File saved as %s."},
    {3304, "%s is read-only."},
    {3400, "URL segment '%s' too long."},
    {3401, "Scheme type '%s' too long."},
    {3402, "Location '%s' too long."},
    {3403, "URL too long."},
    {3405, "Scheme '%s' not recognised."},
    {3406, "Product '%s' not known."},
    {3407, "Attempt to use URL module before initialization."},
    {3408, "Failed to find chunk file for URL '%s'."},
    {3409, "URL ID %ld not found."},
    {3410, "Assert Failed"},
    {4000, "Faulty invocation of the error handler!"},
};

} // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const ErrorText> ErrorTexts() { return kErrorTexts; }

void RegisterErrorTexts() {
    for (const ErrorText& entry : kErrorTexts)
        platform::RegisterString(static_cast<UINT>(entry.code), entry.text);
}
