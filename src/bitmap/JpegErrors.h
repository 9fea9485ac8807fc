#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace gazou {

// libjpeg reports a fatal error through error_exit, which must not return (the
// library's own one ends the process). Ours jumps back to the setjmp of the
// function that drives the codec; that function keeps no object with a
// destructor alive across the jump.
struct TJpegErrorJump {
    jpeg_error_mgr Manager;  // first member: libjpeg hands callbacks a pointer to it
    std::jmp_buf Jump;
};

// Prepares errors for one codec run (warnings and trace messages are dropped)
// and returns the manager to put into the codec's err field.
jpeg_error_mgr* PrepareErrorJump(TJpegErrorJump& errors);

}  // namespace gazou
