import { describe, expect, it } from 'vitest';
import { parseOAuthDeepLink, parseOAuthFragment, parseOAuthPayload, parseOAuthTitle } from './oauthResults';

const tokens = { kind: 'tokens', accessToken: 'A', refreshToken: 'R' };
const profile = (provider: string, email: string) => ({ kind: 'profile', profile: { token: 'P', email, provider } });

describe('OAuth results', () => {
  it.each([
    ['kavrim://auth/callback?token=A&refresh=R&new=1', tokens],
    [
      'kavrim://auth/callback?type=profile&oauth_profile_token=P&email=a%40b.co&provider=google',
      profile('google', 'a@b.co'),
    ],
    ['kavrim://auth/callback?type=profile&oauth_profile_token=P&email=&provider=steam', profile('steam', '')],
    ['kavrim://auth/callback?token=A', null],
    ['kavrim://auth/callback?type=profile&email=a', null],
    ['kavrim://invite/abcdef', null],
  ])('deep link %s', (url, expected) => expect(parseOAuthDeepLink(url)).toEqual(expected));

  it.each([
    ['#access_token=A&refresh_token=R', tokens],
    ['#type=profile&oauth_profile_token=P&email=x%40y.z&provider=google', profile('google', 'x@y.z')],
    ['#access_token=A', null],
    ['', null],
  ])('callback fragment %j', (fragment, expected) => expect(parseOAuthFragment(fragment)).toEqual(expected));

  it.each([
    [{ type: 'kavrim-oauth', accessToken: 'A', refreshToken: 'R' }, tokens],
    [
      { type: 'kavrim-oauth-profile', oauthProfileToken: 'P', email: 'e@f.gh', provider: 'google' },
      profile('google', 'e@f.gh'),
    ],
    [{ type: 'kavrim-oauth', accessToken: 'A' }, null],
    [{ type: 'other', accessToken: 'A', refreshToken: 'R' }, null],
    ['kavrim-oauth', null],
    [null, null],
  ])('posted message %j', (data, expected) => expect(parseOAuthPayload(data)).toEqual(expected));

  it('reads a pop-up title of Base64 JSON, UTF-8 included, and ignores broken ones', () => {
    const json = JSON.stringify({
      type: 'kavrim-oauth-profile',
      oauthProfileToken: 'P',
      email: 'çağ@ö.tr',
      provider: 'google',
    });
    const base64 = btoa(String.fromCharCode(...new TextEncoder().encode(json)));
    expect(parseOAuthTitle(`kavrim-oauth-profile:${base64}`)).toEqual(profile('google', 'çağ@ö.tr'));
    expect(
      parseOAuthTitle(
        `kavrim-oauth:${btoa(JSON.stringify({ type: 'kavrim-oauth', accessToken: 'A', refreshToken: 'R' }))}`,
      ),
    ).toEqual(tokens);
    expect(parseOAuthTitle('kavrim-oauth:%%%')).toBeNull();
    expect(parseOAuthTitle('Sign in with Google')).toBeNull();
  });
});
