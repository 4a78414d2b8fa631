#pragma once

#include <cstdint>

// Command numbers of the game protocol; one name for both directions.
enum : std::int16_t {
    CMD_DEAL = 1,
    CMD_DISCARD = 2,
    CMD_SEAT_NAME = 3,
    CMD_HAND_START = 4,
    CMD_DRAW = 5,
    CMD_CLAIM_OFFER = 6,
    CMD_CLAIM = 7,
    CMD_CHUZHENG = 8,
    CMD_HAND_SCORE = 9,
    CMD_BUY_HORSE = 10,
    CMD_LAIZI = 14,
    CMD_REVEAL = 15,
    CMD_CONTINUE = 16,
    CMD_SETTLEMENT = 17,
    CMD_LOGIN = 18,
    CMD_CHAT = 19,
    CMD_PLAYER_INFO = 20,
    CMD_PLAYER_LEFT = 21,
    CMD_FORCE_EXIT = 22,
    CMD_READY = 23,
    CMD_KEEPALIVE = 24,
    CMD_RECONNECT = 28,
    CMD_RECONNECT_RESULT = 29,
    CMD_TABLE_SNAPSHOT = 40,
    CMD_HAND_STATE = 41,
    CMD_PROP_44 = 44,
    CMD_PROP_45 = 45,
    CMD_PROP_SCORE = 46,
    CMD_OWN_GOLD = 91,
    CMD_PLAYER_GOLD = 92,
};

// Claim codes; a claim offer's mask is an OR of them.
enum : std::int16_t {
    OP_PASS = 1,
    OP_CHI = 4,
    OP_PENG = 8,
    OP_GANG = 16,
    OP_ANGANG = 32,
    OP_SINGLE_GANG = 64,
    OP_HU = 128,
};

// Answers of the login frame.
enum : std::int16_t {
    LOGIN_OK = 1,
    LOGIN_START_FAILED = 2,
};
