/* Declares the solver that main calls, whose return value becomes the exit status. */
int solve(void);
