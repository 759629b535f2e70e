/* Declares the solver, which takes no arguments and returns an int. */
int solve(void);
