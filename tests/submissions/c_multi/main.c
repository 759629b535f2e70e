// The solution of the course, in two files of C and a header.
#include "fact.h"
int main(void) { return solve(); }
