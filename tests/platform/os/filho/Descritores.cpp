// A child of the OS tests: reports what it got from the process that started it, then waits.
//   zv_descritores <report file | -> [seconds]
// The report: a line "fd <n> <target>" per open descriptor (the listing's own left out), then the SigBlk
// and SigIgn lines of /proc/self/status. A report file appears whole (written beside it, then renamed);
// "-" writes it to the standard output. With seconds, it then sleeps that long (until a signal ends it).
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    std::ostringstream relato;
    DIR *lista = ::opendir("/proc/self/fd");
    if (!lista)
        return 3;
    while (const dirent *e = ::readdir(lista)) {
        const std::string nome = e->d_name;
        if (nome == "." || nome == ".." || std::stoi(nome) == ::dirfd(lista))
            continue;
        char alvo[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + nome).c_str(), alvo, sizeof alvo - 1);
        relato << "fd " << nome << ' ' << std::string(alvo, n > 0 ? size_t(n) : 0) << '\n';
    }
    ::closedir(lista);
    std::ifstream estado("/proc/self/status");
    for (std::string linha; std::getline(estado, linha);)
        if (linha.rfind("SigBlk:", 0) == 0 || linha.rfind("SigIgn:", 0) == 0)
            relato << linha << '\n';
    estado.close();

    const std::string destino = argv[1];
    if (destino == "-") {
        std::cout << relato.str() << std::flush;
    } else {
        {
            std::ofstream f(destino + ".tmp");
            f << relato.str();
        }
        if (std::rename((destino + ".tmp").c_str(), destino.c_str()) != 0)
            return 4;
    }
    if (argc > 2)
        ::sleep(unsigned(std::stoul(argv[2])));
    return 0;
}
