// Sign-in screens mounted by the route table, and the root deep-link handler.
export { LoginPage } from './LoginPage';
export { RegisterPage } from './RegisterPage';
export { ForgotPasswordPage } from './ForgotPasswordPage';
export { OAuthCallbackPage } from './OAuthCallbackPage';
export { DeepLinkHandler } from './DeepLinkHandler';
