#pragma once

namespace KV3 {

// Fills the kind tables of the families whose kinds live in the foundation
// (scalar functions and paths). Every program calls its libraries'
// registration functions at start, before any record is read; each library's
// function first calls those of the libraries below it, and a second call
// does nothing.
void Foundation_RegisterKinds();

}  // namespace KV3
