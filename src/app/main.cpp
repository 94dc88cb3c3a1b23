/*
 * Hands the command line to ExecutaPrograma and returns its result as the exit status.
 */
#include "app/Programa.h"

int main(int argc, char *argv[])
{
    return ExecutaPrograma(argc, argv);
}
