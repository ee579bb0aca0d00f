// Doubles rounded once where the floating-point unit computes them in its
// extended precision and the compiler has no option that sets it to
// double (x86's -mpc64): the 68881 of m68k Linux. There a product such as
// 95729271094702 * 1e14, exact in the reader's fast path, is rounded to the
// unit's 64 bits and again to a double's 53, and can come out one unit in
// the last place off. Its control register's precision field, set to
// double, makes each result round once, as IEEE 754 double arithmetic has
// it.
//
// The build compiles this file only where its check finds that case, and
// links the object itself into every program that links the library (a
// member of the library that nothing calls would be left out of the link).
// The setting is made from the program's .preinit_array, which the C
// library runs after its own start and before any constructor or main.
#include <fpu_control.h>

namespace {

void round_to_double()
{
    fpu_control_t control;
    _FPU_GETCW(control);
    // The precision field: its double setting is nonzero, and the field is
    // the bits of its three settings together (on x87 too).
    control = (control & ~static_cast<fpu_control_t>(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE)) | _FPU_DOUBLE;
    _FPU_SETCW(control);
}

[[gnu::used, gnu::section(".preinit_array")]] void (*round_to_double_at_start)() = round_to_double;

}  // namespace
