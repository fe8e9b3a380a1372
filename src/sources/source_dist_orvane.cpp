#include "sources/source_dist_orvane.h"

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"

SourceDistOrvane::SourceDistOrvane(Repository* owner, const FileFetcher& fetcher_, boost::shared_ptr<Build> build_)
    : SourceOrvane(owner, fetcher_, build_, 'b')
{
    const BuildInfFile& descriptor = *build->_inf;
    for (const std::string& archive : descriptor._ports_archives)
        ports.push_back(inDescriptorDir(descriptor._build_dir) + "/" + archive);
}

SourceDistOrvane::~SourceDistOrvane() {}
