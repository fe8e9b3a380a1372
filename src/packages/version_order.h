#ifndef BRIM_PACKAGES_VERSION_ORDER_H
#define BRIM_PACKAGES_VERSION_ORDER_H

class Version;

// Orderings for sorting and for ordered containers.
//
// `Version::compare` is not a strict weak order: its text comparison answers
// -1 both ways for texts that, after equal segments, end in separators or
// where one ends in separators and the other goes on with a word ("1.0." and
// "1.0..", "1.0." and "1.0a"), and the Debian comparison puts an unreadable
// version below every other one in both orders, itself included. std::sort and
// std::map need better; these orders agree with `compare` wherever it answers
// consistently and settle the rest:
//  - trailing separators order above the end of the text and below any further
//    segment, word or number; two separator tails are equal;
//  - an unreadable Debian version orders below every readable one, and all
//    unreadable ones are equal. Nothing is written to standard error.

// The segment comparison of Version::compareText, made consistent.
int orderText(const char* a, const char* b);

// Both DebVersion: the Debian comparison; otherwise the ordering of plain
// versions on the fields. A container should hold versions of one class, as
// the candidates of one package name do.
int orderVersions(const Version& a, const Version& b);

// Strict weak order for std::sort, std::map, std::set.
struct VersionLess {
    bool operator()(const Version& a, const Version& b) const { return orderVersions(a, b) < 0; }
    bool operator()(const Version* a, const Version* b) const { return orderVersions(*a, *b) < 0; }
};

#endif
