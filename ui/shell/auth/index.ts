// Sign-in screens mounted by the route table.
export { LoginPage } from './LoginPage';
export { RegisterPage } from './RegisterPage';
export { ForgotPasswordPage } from './ForgotPasswordPage';
export { OAuthCallbackPage } from './OAuthCallbackPage';
