#ifndef BRIM_TESTS_SUPPORT_ELEMENT_DEPTH_H
#define BRIM_TESTS_SUPPORT_ELEMENT_DEPTH_H

#include <algorithm>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace test {

// How deep elements nest below `root` in a tree the parser built, walked
// without recursion.
inline int elementDepth(const TiXmlNode& root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const std::pair<const TiXmlNode*, int> top = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = top.first->FirstChild(); child; child = child->NextSibling())
            if (child->ToElement()) {
                deepest = std::max(deepest, top.second + 1);
                pending.emplace_back(child, top.second + 1);
            }
    }
    return deepest;
}

} // namespace test

#endif
