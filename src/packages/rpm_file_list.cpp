#include "packages/rpm_file_list.h"

#include <string>

#include <rpm/rpmfi.h>

#include "common/error.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "packages/rpm_tag_data.h"

void readFileList(Header header, Package& package)
{
    const RpmTagData baseNames(header, RPMTAG_BASENAMES);
    const RpmTagData dirNames(header, RPMTAG_DIRNAMES);
    const RpmTagData modes(header, RPMTAG_FILEMODES);
    const RpmTagData digests(header, RPMTAG_FILEDIGESTS);
    const RpmTagData linkTargets(header, RPMTAG_FILELINKTOS);
    const RpmTagData dirIndexes(header, RPMTAG_DIRINDEXES);

    if (digests.count() != dirIndexes.count())
        throw internalError("RPMPackage", 279);

    for (unsigned i = 0; i < baseNames.count(); ++i) {
        const std::string baseName = baseNames.textAt(i);
        const std::uint32_t dirIndex = dirIndexes.uint32At(i);
        // No length limit: long paths must come through whole.
        const std::string path = dirNames.textAt(dirIndex) + baseName;
        const std::uint16_t mode = modes.uint16At(i);
        const std::string text =
            rpmfiWhatis(mode) == LINK ? linkTargets.textAt(i) : digests.textAt(i);
        package.addProvide(new DependencyFile(path, mode, text, &package));
    }
}
