#include "bitmap/JpegErrors.h"

namespace gazou {

namespace {

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegErrorJump*>(info->err)->Jump, 1);
}

// Damaged but readable data only raises warnings; the picture is still shown.
void IgnoreMessage(j_common_ptr, int) {}

}  // namespace

jpeg_error_mgr* PrepareErrorJump(TJpegErrorJump& errors) {
    jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = JumpBack;
    errors.Manager.emit_message = IgnoreMessage;
    return &errors.Manager;
}

}  // namespace gazou
