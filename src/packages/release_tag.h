#ifndef BRIM_PACKAGES_RELEASE_TAG_H
#define BRIM_PACKAGES_RELEASE_TAG_H

#include <string>
#include <unordered_set>

// The tag that a release without tags carries.
inline constexpr char defaultReleaseTag[] = "stable";

// The tags of one product release: how far the release is meant to be
// offered. Tags are kept normalized (trimmed, lower case); an empty set stands
// for the one tag "stable".
class ReleaseTags {
public:
    // Replaces the tags with those of a comma-separated list; every comma ends
    // one tag, so empty tags are possible.
    void parse(const std::string& text);
    bool contains(const std::string& tag) const;
    // The tags joined with ",", in no particular order; "stable" for none.
    std::string toString() const;
    // Whether the release carries no tags of its own (it then counts as "stable").
    bool empty() const { return tags_.empty(); }

    static std::string normalize(const std::string& tag);

private:
    std::unordered_set<std::string> tags_;
};

#endif
