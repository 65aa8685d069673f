#include <cstdio>
int main() { std::puts("Forecourt: under construction"); return 0; }
