#pragma once

namespace db
{
class Connection;
class ConnectionBase;
} // namespace db

// Connects the label windows' search seams to the product and supplier searches: an empty product
// code opens the product search, an empty manufacturer code the supplier search, each modally on
// the main window's connections (which must outlive the program's windows).
void InstalaGanchosPesquisa(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian);
