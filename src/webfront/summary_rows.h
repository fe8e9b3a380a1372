#ifndef BRIM_WEBFRONT_SUMMARY_ROWS_H
#define BRIM_WEBFRONT_SUMMARY_ROWS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "webfront/page_values.h"

class TiXmlElement;

// The product table of the summary page, built from the backend's answer to
// "get_releases_list", and the action entries the products allow.
//
// Every name, id, version and address from the answer is escaped where it
// lands; a details or product-site address is linked only when it is http(s).
// Plain functions over values the caller owns; any thread; nothing is thrown
// but std::bad_alloc.
namespace webfront {

// Which action entries the products enable.
enum SummaryAction : std::uint32_t {
    summaryInstallOrUpgrade = 1,  // a product not installed, or an upgrade
    summaryUpdateComponents = 2,  // a release offers component updates
    summaryAddComponents = 4,     // the installed release lacks components
    summaryRemoveComponents = 8,  // the installed release can remove some
};

struct SummaryRows {
    std::string html;          // the table rows, one per product shown
    std::size_t count = 0;     // how many rows
    std::uint32_t actions = 0; // SummaryAction bits
    // The notices of runs interrupted while changing a product, plain text.
    std::vector<std::string> interruptedRuns;
};

// Appends the row of one "product" element. A product without name, or with
// a release lacking id, action or version, gets no row; the bits its earlier
// releases set stay. A product an interrupted run was changing adds its
// notice and enables installing or upgrading, where that run is finished. A version (current or a release's) that is empty or
// that the package model cannot read counts as lacking.
void appendProductRow(const TiXmlElement& product, SummaryRows& rows);

// The rows of every "product" of the first "products" element among
// `returned` and its following siblings; none when there is none (null too).
SummaryRows summaryRows(const TiXmlElement* returned);

// The action entries' values, "products_summary" and, when there are rows,
// the table caption "web_products_summary".
void setSummaryValues(PageValues& values, const SummaryRows& rows);

} // namespace webfront

#endif
