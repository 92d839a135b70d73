/*
 * Runs a timed opponent search. A tier button draws a name and a prize and sets sayla to 1; update
 * then counts timeLeft down and, once it falls below zero, reveals the name together with the
 * accept and decline objects. declines starts another search at once, while yeniden only resets
 * the countdown and leaves it idle. The drawn name and prize are also written to the preference
 * store.
 */
#include "game/menu/randomUser.hpp"

#include <string>

#include "game/menu/user_names.hpp"
#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace game {

namespace {
// clang-format off
constexpr std::array<std::string_view, 249> kNames = {
    // 0..26: English
    "Harry", "Jhon", "Robert", "Michael", "William", "David", "Charles", "Joseph", "Thomas",
    "Christopher", "Daniel", "Paul", "Donald", "Steven", "Edward", "Brian", "Ronald",
    "Anthony", "Kevin", "Jeff", "Mary", "Linda", "Maria", "Donovan", "Earl", "Rex", "Ron",
    // 27..56: Arabic
    "عبد الجبّار", "عبد العزيز", "عاطف", "عاصم", "أحسن", "عزراء", "بدر", "بهاء", "جهاد",
    "جانان", "داود", "أمين", "أديب", "أبو بكر", "أمير", "أنور", "أرخان", "فتح الله", "فاروق",
    "فرات", "فيليز", "غالب", "حميد", "حمزة", "حكمة", "حنيفى", "حنيفى", "حسن", "ابراهيم",
    "كمال",
    // 57..119: Indian
    "Aadi", "Aarav", "Aarush", "Aayush", "Bachittar", "Bahadurjit", "Baljiwan", "Banjeet",
    "Chaitanya", "Chakradhar", "Daksh", "Darsh", "Devansh", "Dhruv", "Dakshesh", "Ekansh",
    "Ekalinga", "Ekapad", "Ekavir", "Ekaraj", "Ekbal", "Farhan", "Faqid", "Faraj", "Faras",
    "Fitan", "Fariq", "Faris", "Fiyaz", "Frado", "Gautam", "Gagan", "Gaurang", "Girindra",
    "Hredhaan", "Hardik", "Indrajit", "Ikbal", "Ishwar", "Jagdish", "Kabir", "Kiaan",
    "Lakshay", "Lohit", "Manan", "Mohammed", "Manthan", "Neel", "Omkaar", "Pranav", "Qarin",
    "Rachit", "Rayaan", "Rohan", "Rushil", "Samaksh", "Sathviknew", "Shivansh", "Siddharth",
    "Teerth", "Udarsh", "Umang", "Yagnesh",
    // 120..180: Russian
    "Авдей", "Авксентий", "Агафон", "Акакий", "Александр", "Алексей", "Альберт", "Аникита",
    "ристарх", "Аркадий", "Артемий", "Афанасий", "Богдан", "Валентин", "Варсонофий", "Василий",
    "Виссарион", "Владислав", "Всеволод", "Вячеслав", "Галактион", "Геннадий", "Герасим",
    "Германн", "Григорий", "Демьян", "Добрыня", "Евдоким", "Емельян", "Ерофей", "Ефрем",
    "Иакинф", "Игнатий", "Иннокентий", "Ириней", "Исидор", "Иулиан", "Касьян", "Константин",
    "Корнилий", "Кузьма", "Куприян", "Лаврентий", "Леонид", "Логгин", "Лукьян", "Магистриан",
    "Макар", "Мартын", "Мирон", "Мстислав", "Нестор", "Никанор", "Никифор", "Николай",
    "Тимофей", "Святослав", "Ростислав", "Порфирий", "Пахомий", "Святополк",
    // 181..248: Japanese
    "あい", "あいいちろう", "あいか", "あいが", "あいな", "あえり", "あおき", "あおい", "かあい", "かいおう", "かいき", "かいし",
    "かいじ", "かいしゅう", "かいや", "かいりゅう", "がくし", "ちえり", "ちぐさ", "ちさこ", "ちさと", "ちかし", "はずき", "はすね",
    "はつか", "はつき", "はつほ", "はなこ", "はうる", "にじな", "にじたろう", "にじのすけ", "にじろう", "くにあき", "くにこ", "くにたろう",
    "くにてる", "すぐる", "すずな", "すずは", "もえの", "もとあき", "もとじろう", "もとお", "もとき", "もとじ", "もとたか", "もとつぐ",
    "もえみ", "れいじゅ", "れいた", "れいは", "れいま", "れいん", "ゆあ", "ゆいか", "ゆいな", "ゆうか", "ゆうく", "ほかぜ", "ほしき",
    "ほしこ", "ほしまさ", "ほしみ", "ほづき", "ほなつ", "ほのか", "ほのか",
};
// clang-format on
}  // namespace

// Returns the file's own table by reference, so callers see the same entries that drawName picks
// from.
const std::array<std::string_view, 249>& randomUser::names() {
  return kNames;
}

// Changes randomName only; the label and the stored name follow later, when update reveals the
// opponent.
void randomUser::drawName() {
  randomName = std::string(kNames[random().range(static_cast<int32_t>(kNames.size()))]);
}

void randomUser::start() {
  // The prize text stays hidden until a valid tier is picked.
  priceCount->gameObject().setActive(false);
  usersCount = store().getInt(keys::UsersCount, 0);
  usersBack->setActive(false);
  prce->setActive(false);
  ok->setActive(false);
  // The label ends on the returned name, which is empty when the key at usersCount - 1 isn't
  // stored: with a count of 3 and only indices 0 and 1 stored, it ends blank.
  if (usersCount >= 1) {
    ismi->text = readUserNames(store(), usersCount, userNames,
                               [this](const std::string& name) { ismi->text = name; });
  }
}

void randomUser::PickRandomFromList(int hangisi) {
  drawName();
  sayla = 1;
  // A tier outside 1 to 3 still gets a name and a running search, but the prize text and the
  // stored prize stay as they were.
  if (hangisi < 1 || hangisi > 3) return;
  // Tier 2 reads row 1, where a drawn index of 3 gives 850.
  const auto& table = prizes[static_cast<size_t>(hangisi - 1)];
  int32_t prize = table[static_cast<size_t>(random().range(static_cast<int32_t>(table.size())))];
  log().debug("price " + std::to_string(prize));
  priceCount->text = std::to_string(prize);
  priceCount->gameObject().setActive(true);
  // The prize is stored at the pick, before the search ends; the name is stored only at the
  // reveal.
  store().setInt(keys::Randomprcie, prize);
}

void randomUser::update() {
  if (sayla != 1) return;
  timeLeft -= time().deltaTime;
  // Exactly zero still waits, so the reveal comes on the first frame that takes the countdown
  // below it.
  if (timeLeft >= 0) return;
  log().debug(randomName);
  searchi->setActive(false);
  usersBack->setActive(true);
  Useri->text = randomName;
  accept->setActive(true);
  decline->setActive(true);
  prce->setActive(true);
  Useri->gameObject().setActive(true);
  store().setString(keys::RandomName, randomName);
}

// Stops the search and refills the countdown. PickRandomFromList doesn't set timeLeft itself, so a
// later pick relies on this for its full two seconds.
void randomUser::yeniden() {
  timeLeft = 2;
  sayla = 0;
  accept->setActive(false);
  decline->setActive(false);
  prce->setActive(false);
}

// Turns the opponent down and searches again with a new draw, which can land on the same name. The
// prize of the tier pick is kept, since no new one is drawn here.
void randomUser::declines() {
  searchi->setActive(true);
  usersBack->setActive(false);
  // Without the refill the countdown would still be below zero, and update would reveal the next
  // name without a search.
  timeLeft = 2;
  sayla = 0;
  ok->setActive(false);
  accept->setActive(false);
  decline->setActive(false);
  prce->setActive(false);
  drawName();
  sayla = 1;
}

}  // namespace game
