#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

// The access level (0 to 3) of one form.
struct TNivelAcesso {
    quint8 Nivel = 0;
    QString NomeForm;
};

// The session's access levels, one element per form name, in the order they were last set.
class TColNivelAcesso
{
public:
    // The element whose form name equals `NomeForm` when both are upper-cased; when there is none,
    // a new element with that name and level 0 that is not in the list.
    std::shared_ptr<TNivelAcesso> BuscaNivel(const QString &NomeForm) const;
    void Adiciona(std::shared_ptr<TNivelAcesso> Nivel);
    void Remove(const std::shared_ptr<TNivelAcesso> &Nivel); // nothing when absent

    int Count() const { return int(FItens.size()); }
    const TNivelAcesso &Item(int i) const { return *FItens.at(i); }

private:
    QList<std::shared_ptr<TNivelAcesso>> FItens;
};
