// The program's entry point; all of it is in quiz_loop.
#include "quiz_loop.h"

int main() { return quiz_main(); }
