#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "params/param_manager.h"
#include "params/walk_fixture.h"

namespace {

using test::ChoiceParam;
using test::TextParam;

TEST(ParamCountsTest, AComponentCountsAsSetOnlyWhenAllItsParametersAre)
{
    std::unique_ptr<QmComponent> web = test::newComponent("web");
    std::unique_ptr<QmComponent> mail = test::newComponent("mail");
    std::unique_ptr<QmComponent> db = test::component("db", QmComponent::INSTALLED);
    std::unique_ptr<QmComponent> later = test::component("later", QmComponent::NOT_INSTALLED);
    param_ptr port = test::make<TextParam>(web.get(), "port");
    param_ptr host = test::make<TextParam>(web.get(), "host");
    param_ptr relay = test::make<TextParam>(mail.get(), "relay");
    param_ptr data = test::make<TextParam>(db.get(), "data");
    param_ptr queue = test::make<TextParam>(later.get(), "queue");
    ParamManager manager;
    manager.params = {port, host, relay, data, queue};

    ASSERT_TRUE(port->setValue("80"));
    ASSERT_TRUE(relay->setValue("mx"));
    EXPECT_EQ(2, manager.countComponentsWithParams());
    EXPECT_EQ(1, manager.countComponentsWithAllParamsSet());

    ASSERT_TRUE(host->setValue("h"));
    EXPECT_EQ(2, manager.countComponentsWithAllParamsSet());
}

TEST(ParamCountsTest, SharedParametersCountForEveryOwnerAndBranchesDecideTheAnswer)
{
    std::unique_ptr<QmComponent> web = test::newComponent("web");
    std::unique_ptr<QmComponent> mail = test::newComponent("mail");
    boost::shared_ptr<ChoiceParam> tls = test::make<ChoiceParam>(web.get(), "tls", std::vector<std::string>{"false"});
    tls->addComponent(mail.get());
    param_ptr cert = test::make<TextParam>(web.get(), "cert");
    tls->addChild("true", cert);
    ParamManager manager;
    manager.params = {tls};

    EXPECT_EQ(2, manager.countComponentsWithParams());
    ASSERT_TRUE(tls->setValue("true"));
    EXPECT_EQ(0, manager.countComponentsWithAllParamsSet());
    ASSERT_TRUE(cert->setValue("c"));
    EXPECT_EQ(2, manager.countComponentsWithAllParamsSet());
    ASSERT_TRUE(tls->setValue("false"));
    EXPECT_EQ(2, manager.countComponentsWithAllParamsSet());
}

TEST(ParamCountsTest, HundredAnsweredDoNotOutweighOneUnanswered)
{
    std::unique_ptr<QmComponent> web = test::newComponent("web");
    ParamManager manager;
    for (int i = 0; i < 100; ++i) {
        manager.params.push_back(test::make<TextParam>(web.get(), "p" + std::to_string(i)));
        manager.params.back()->setValue("x");
    }
    EXPECT_EQ(1, manager.countComponentsWithAllParamsSet());
    manager.params.push_back(test::make<TextParam>(web.get(), "open"));
    EXPECT_EQ(0, manager.countComponentsWithAllParamsSet());
}

TEST(ParamCountsTest, AParameterWithoutOwnersIsAnInternalError)
{
    std::unique_ptr<QmComponent> web = test::newComponent("web");
    param_ptr orphan = test::make<TextParam>(web.get(), "orphan");
    orphan->components.clear();
    ParamManager manager;
    manager.params = {orphan};
    EXPECT_THROW(manager.countComponentsWithParams(), error);
    EXPECT_THROW(manager.countComponentsWithAllParamsSet(), error);
}

} // namespace
