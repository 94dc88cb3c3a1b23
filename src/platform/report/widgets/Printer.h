#pragma once

#include "platform/report/PreparedReport.h"

class QPrinter;

// The printer's output of prepared pages, painted by the engine's one paint routine (Renderer.h).
namespace report
{

// Gives the printer the report's page size and orientation with no margins (full page).
void setupPrinter(QPrinter &printer, const PreparedReport &report);

// Prints the pages of the printer's range (all when it has none) at the printer's resolution.
void printReport(const PreparedReport &report, QPrinter &printer);

} // namespace report
