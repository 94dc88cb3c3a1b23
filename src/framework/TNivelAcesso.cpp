/*
 * Keeps form access levels as shared elements in a list and finds them by form name without regard
 * to case.
 */
#include "framework/TNivelAcesso.h"

std::shared_ptr<TNivelAcesso> TColNivelAcesso::BuscaNivel(const QString &NomeForm) const
{
    const QString nome = NomeForm.toUpper();
    for (const auto &item : FItens)
        if (item->NomeForm.toUpper() == nome)
            return item;
    // The new element is not stored, so changes to it are lost unless the caller passes it to
    // Adiciona.
    auto novo = std::make_shared<TNivelAcesso>();
    novo->NomeForm = NomeForm;
    return novo;
}

void TColNivelAcesso::Adiciona(std::shared_ptr<TNivelAcesso> Nivel)
{
    FItens.append(std::move(Nivel));
}

void TColNivelAcesso::Remove(const std::shared_ptr<TNivelAcesso> &Nivel)
{
    FItens.removeOne(Nivel);
}
