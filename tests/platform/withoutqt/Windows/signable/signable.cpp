// The smallest program that the Authenticode tests sign: it only ends, with 0.
int main()
{
    return 0;
}
