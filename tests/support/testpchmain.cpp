// The program that compiles the tests' shared precompiled headers with the tests' own flags.
int main()
{
    return 0;
}
