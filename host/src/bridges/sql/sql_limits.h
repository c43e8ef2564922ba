// The sizes the SQL bridge holds a page to, and how they stand to the
// message limit: whatever the database takes from the page must fit in a
// message on its way in and in an answer on its way back.
#pragma once

#include <cstddef>

#include "commands/message_intake.h"

namespace tarnwick::bridges::sql {

// The longest string or blob SQLite makes or reads, and the largest row
// (SQLite's length limit, a billion bytes by default): a notes document of
// thousands of pages fits (2,800 pages of 3 KB of prose).
inline constexpr std::size_t kMaxValueBytes = 8 * 1024 * 1024;

// JSON spells one byte of a text in at most six characters (a control
// character as \u00XX; an invalid byte becomes U+FFFD, three), and one byte
// of a blob in at most four ("255,").
inline constexpr std::size_t kMostJsonCharactersPerByte = 6;

// What a call or a row holds beside its values: the envelope and the invoke
// key, the query, the other arguments, the column names, the numbers and
// the punctuation. The interface's longest statement is under 1 KB.
inline constexpr std::size_t kRoomBesideTheValues = 1024 * 1024;

// The longest JSON text of one select's rows: a row at the value limit, every
// byte of it escaped, fits; a library of thousands of projects is a few MB.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024 * 1024;

// A row of any table at the value limit, written with every byte escaped.
inline constexpr std::size_t kLongestRowAsJson =
    kMostJsonCharactersPerByte * kMaxValueBytes + kRoomBesideTheValues;

static_assert(commands::kMaxMessageBytes >= kLongestRowAsJson,
              "a value the database takes must fit in the message that saves it");
static_assert(kMaxAnswerBytes >= kLongestRowAsJson,
              "a row the database holds must fit in the answer that reads it");

}  // namespace tarnwick::bridges::sql
