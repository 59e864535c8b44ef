// Tallyrun: reports one usage event of the product, named on the command line.
#include "eventwords.h"

int main(int argc, char** argv)
{
    return tallyrun::run(tallyrun::Arguments(argc, argv));
}
