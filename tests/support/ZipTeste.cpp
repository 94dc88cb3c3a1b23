/*
 * Builds a ZIP archive in a memory buffer with libarchive, one entry per EntradaZip as a folder, a
 * symbolic link or a regular file, in the list's order; gravaZip writes that archive to a file.
 */
#include "ZipTeste.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

QByteArray zipEmMemoria(const QList<EntradaZip> &entradas, bool armazenado)
{
    // The buffer starts at 1 MiB and grows to twice the largest entry's data plus 1 MiB, so a 3
    // MiB entry gives 7 MiB.
    QByteArray saida(1 << 20, '\0');
    size_t usado = 0;
    for (const EntradaZip &e : entradas)
        if (saida.size() < e.dados.size() * 2 + (1 << 20))
            saida.resize(e.dados.size() * 2 + (1 << 20));
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "hdrcharset=UTF-8");
    if (armazenado)
        archive_write_set_options(a, "zip:compression=store");
    // libarchive writes into this fixed buffer and keeps the count of bytes written in `usado`.
    archive_write_open_memory(a, saida.data(), size_t(saida.size()), &usado);
    for (const EntradaZip &e : entradas) {
        archive_entry *ae = archive_entry_new();
        archive_entry_set_pathname_utf8(ae, e.nome.toUtf8().constData());
        if (e.pasta) {
            archive_entry_set_filetype(ae, AE_IFDIR);
            archive_entry_set_perm(ae, 0755);
        } else if (!e.vinculo.isEmpty()) {
            archive_entry_set_filetype(ae, AE_IFLNK);
            archive_entry_set_perm(ae, 0777);
            archive_entry_set_symlink_utf8(ae, e.vinculo.toUtf8().constData());
        } else {
            archive_entry_set_filetype(ae, AE_IFREG);
            archive_entry_set_perm(ae, mode_t(e.modo));
            archive_entry_set_size(ae, e.dados.size());
        }
        archive_write_header(a, ae);
        if (!e.dados.isEmpty())
            archive_write_data(a, e.dados.constData(), size_t(e.dados.size()));
        archive_entry_free(ae);
    }
    archive_write_close(a);
    archive_write_free(a);
    // Trimmed only after the close, which writes the archive's closing records.
    saida.resize(qsizetype(usado));
    return saida;
}

bool gravaZip(const QString &caminho, const QList<EntradaZip> &entradas, bool armazenado)
{
    QFile f(caminho);
    // False when the file cannot be opened or the write fails.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(zipEmMemoria(entradas, armazenado)) >= 0;
}
