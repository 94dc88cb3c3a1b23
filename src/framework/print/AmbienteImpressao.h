#pragma once

#include <QPointer>
#include <functional>

class QWidget;

namespace db
{
class Connection;
class ConnectionBase;
class DataSet;
class SqlQuery;
} // namespace db

// What the print dialogs use of the main window: its SQL connection CnQuorian, its native database
// DbQuorian, its settings queries RelatorP and RlPadrao, the window itself and its active child window.
struct TAmbienteImpressao {
    db::Connection *CnQuorian = nullptr;
    db::ConnectionBase *DbQuorian = nullptr;
    db::SqlQuery *RelatorP = nullptr;
    db::DataSet *RlPadrao = nullptr;
    QPointer<QWidget> JanelaPrincipal;
    std::function<QWidget *()> JanelaAtiva; // the main window's active child window, or nullptr
};
