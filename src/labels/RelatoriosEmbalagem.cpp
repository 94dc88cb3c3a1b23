/*
 * Loads a packaging label model's report template from the program's resources, named by the
 * model's impressao text, after checking that the index is a packaging model.
 */
#include "labels/RelatoriosEmbalagem.h"

#include "labels/ModelosRotulo.h"
#include "platform/report/Report.h"

#include <stdexcept>

namespace RelatoriosEmbalagem
{

void monta(int modelo, report::Report &r)
{
    const ModelosRotulo::Modelo &m = ModelosRotulo::modelo(modelo); // out_of_range past 0 to 10
    if (m.tipo != ModelosRotulo::Tipo::Embalagem)
        throw std::out_of_range("not a packaging label model");
    r.loadFromFile(QStringLiteral(":/relatorios/%1.xml").arg(QLatin1String(m.impressao)));
}

} // namespace RelatoriosEmbalagem
