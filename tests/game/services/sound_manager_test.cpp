// Sounds by name: the lookup rule, pitch changes, backward play, one-shot
// copies, the master mute, and the music that outlives reloads.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/services/sound_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr int kRate = 1000;

// A self-contained world for one test, with the listed sources as children of the manager's
// object. Members are initialised in declaration order, and the later ones use the engine, so it
// has to stay first.
struct SoundWorld {
    Engine engine;
    AudioMixer& mixer = engine.Install<AudioMixer>();  // before Audio, which takes its volume
    Audio& audio = engine.Install<Audio>(engine);
    Scene& scene = engine.scene();
    SoundManager* manager = nullptr;
    AudioClipPtr clip = MakeClip("tone", std::vector<float>(kRate / 2, 0.1f), kRate);  // 0.5 s

    // Sources on objects of these names, listed in this order.
    explicit SoundWorld(const std::vector<std::string>& names) {
        Log::SetEcho(false);
        GameObject& object = scene.CreateObject("SoundManager");
        manager = &object.AddComponent<SoundManager>();
        manager->mixer = engine.Find<AudioMixer>();
        for (const std::string& name : names) {
            AudioSource& source =
                scene.CreateObject(name, &object.transform()).AddComponent<AudioSource>();
            source.SetClip(clip);
            // Keeps the order of the names, duplicates included, so an index in a test is also an
            // index into its name list.
            manager->audioSouces.emplace_back(&source);
        }
    }
    AudioSource& Source(size_t index) { return *manager->audioSouces[index]; }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // Rounds up to whole frames: 0.45 s is 13.5 frames and becomes 14. The 1e-9 stops rounding
    // error from adding a frame to an exact multiple, so 0.1 s stays at 3.
    void Seconds(double s) { Frame(static_cast<int>(std::ceil(s / kFrame - 1e-9))); }
    // One-shot copies are parented to the manager beside the listed sources, so the surplus of
    // children is their number. The subtraction is unsigned and relies on the listed sources
    // staying children.
    size_t Copies() { return manager->transform().childCount() - manager->audioSouces.size(); }
};

TEST(SoundManagerTest, TheFirstSourceWithExactlyTheNameIsTheOnlyOneAffected) {
    struct Case {
        std::string asked;
        int played;  // index of the source that plays, -1 for none
    };
    // "confirm" is listed at 0 and 2 but only 0 may react; a different case, a trailing space or
    // an empty name matches nothing.
    for (const Case& c : {Case{"confirm", 0}, Case{"merge", 1}, Case{"Confirm", -1},
                          Case{"confirm ", -1}, Case{"", -1}, Case{"missing", -1}}) {
        SoundWorld world({"confirm", "merge", "confirm"});
        // Cleared after the world is built, so the final check covers only the calls below.
        Log::Clear();
        world.manager->PlaySound(c.asked);
        world.manager->PlaySound_Pitch(c.asked, 1.5f);
        for (size_t i = 0; i < 3; ++i) {
            const bool expected = static_cast<int>(i) == c.played;
            EXPECT_EQ(world.Source(i).isPlaying(), expected) << c.asked << " " << i;
            EXPECT_EQ(world.Source(i).pitch(), expected ? 1.5f : 1.0f) << c.asked << " " << i;
        }
        world.manager->CreateAndPlaySound(c.asked);
        EXPECT_EQ(world.Copies(), c.played >= 0 ? 1u : 0u) << c.asked;
        EXPECT_TRUE(Log::Lines().empty()) << "a miss reports nothing";
    }
}

TEST(SoundManagerTest, PitchChangesLastUntilReset) {
    SoundWorld world({"confirm"});
    AudioSource& source = world.Source(0);
    // Each call adds to the current pitch, so three steps of 0.1 lead from 1.0 to 1.3, within
    // float rounding.
    for (int i = 0; i < 3; ++i) world.manager->PlaySound_IncreasePitch("confirm", 0.1f);
    EXPECT_NEAR(source.pitch(), 1.3f, 1e-5f);
    EXPECT_TRUE(source.isPlaying());
    world.manager->ResetPitch("confirm");
    EXPECT_EQ(source.pitch(), 1.0f);

    // A copy played at a pitch leaves the listed source at that pitch.
    world.manager->CreateAndPlaySound_Pitch("confirm", 2.0f);
    // Discards the copy's own play, so that the next TakePlays returns just the one from
    // PlaySound.
    world.audio.TakePlays();
    world.manager->PlaySound("confirm");
    const std::vector<PlayRecord> plays = world.audio.TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].pitch, 2.0f);
}

TEST(SoundManagerTest, OneShotCopiesOverlapAndLiveForTheClipsLength) {
    SoundWorld world({"merge"});
    world.manager->CreateAndPlaySound("merge");
    world.manager->CreateAndPlaySound_Pitch("merge", 2.0f);
    ASSERT_EQ(world.Copies(), 2u);
    int playing = 0;
    for (GameObject* child : world.manager->transform().children()) {
        const AudioSource* source = child->GetComponent<AudioSource>();
        // The listed source is a child too; having a SoundController is what marks a copy.
        if (child->GetComponent<SoundController>()) playing += source->isPlaying();
    }
    EXPECT_EQ(playing, 2);
    EXPECT_FALSE(world.Source(0).isPlaying());
    // The length is not divided by the pitch: the fast copy outlives its sound.
    world.Seconds(0.45);
    // After 14 frames, 0.467 s, both copies remain, although at pitch 2 the sound lasts only 0.25
    // s. Three more frames reach 0.567 s, past the clip's 0.5 s.
    EXPECT_EQ(world.Copies(), 2u);
    world.Seconds(0.1);
    EXPECT_EQ(world.Copies(), 0u);
    // The handle still tests true: expiry removes the copies, not the source they were made from.
    EXPECT_TRUE(world.manager->audioSouces[0]);
}

TEST(SoundManagerTest, ReversePlayRunsBackwardsThenReturnsToNormal) {
    SoundWorld world({"click"});
    AudioSource& source = world.Source(0);
    world.manager->PlayReverseSound("click");
    EXPECT_EQ(source.pitch(), -1.0f);
    EXPECT_TRUE(source.isPlaying());
    // Backward play has to begin at the last sample, 499 of 500, since nothing lies before sample
    // 0.
    EXPECT_EQ(source.timeSamples(), world.clip->samples() - 1);
    world.Seconds(0.45);
    EXPECT_EQ(source.pitch(), -1.0f);
    world.Seconds(0.1);
    // PlaySound keeps whatever pitch the source has, so a leftover -1 would make the next ordinary
    // play run backwards.
    EXPECT_EQ(source.pitch(), 1.0f);
    EXPECT_EQ(source.timeSamples(), 0);
}

TEST(SoundManagerTest, ReplaceSwapsTheClipAndMuteDrivesMasterVolume) {
    SoundWorld world({"confirm"});
    AudioClipPtr other = MakeClip("other", std::vector<float>(10, 0.0f), kRate);
    world.manager->ReplaceSound(other, "confirm");
    EXPECT_EQ(world.Source(0).clip(), other);
    // Lookup goes by the object's name, so it must not change with the clip, or later calls for
    // "confirm" would miss.
    EXPECT_EQ(world.Source(0).gameObject().name, "confirm");

    // Starts at a value that neither check expects, so a read that wrote nothing cannot pass the
    // first one.
    float db = 1.0f;
    world.manager->MuteAllSound();
    ASSERT_TRUE(world.manager->mixer->GetFloat("MasterVol", db));
    // The parameter is in decibels: -80 is practically silence, and 0 leaves the level unchanged.
    EXPECT_EQ(db, -80.0f);
    world.manager->UnmuteAllSound();
    world.manager->mixer->GetFloat("MasterVol", db);
    EXPECT_EQ(db, 0.0f);
}

TEST(SoundManagerTest, TheFirstMusicObjectOutlivesReloadsAndLaterCopiesRemoveThemselves) {
    Engine engine;
    Log::SetEcho(false);
    // The instance is static; one left registered would make the first object here count as a
    // later copy.
    CalmMusic::Instance.Clear();
    // A Ref tests false once its object is destroyed, so the second object can still be asked
    // about after it has gone.
    std::vector<Ref<GameObject>> made;
    engine.RegisterScene("Game", [&made](Scene& scene) {
        GameObject& music = scene.CreateObject("CalmMusic");
        music.AddComponent<CalmMusic>();
        made.emplace_back(&music);
    });
    engine.LoadScene("Game");
    engine.LoadScene("Game");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0]);
    EXPECT_FALSE(made[1]);
    EXPECT_EQ(CalmMusic::Instance.get(), made[0]->GetComponent<CalmMusic>());
    CalmMusic::Instance.Clear();
}

}  // namespace
}  // namespace hex
